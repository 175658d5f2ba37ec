#include "shell/settings.h"

void Settings::describe(platform::ComponentBuilder<Settings>& type) {
  type.publicField("settingsBackground", &Settings::settingsBackground)
      .publicField("containerFull", &Settings::containerFull)
      .publicField("containerHalf", &Settings::containerHalf)
      .operation("Open_Settings", &Settings::Open_Settings)
      .expects("Settings Button", {platform::PartKind::Button});
}

void Settings::Open_Settings() {
  containerFull->setActive(false);
  containerHalf->setActive(false);
  const std::string& scene = world().activeSceneName();
  if (scene == "Select Scientist") {
    settingsBackground->setSprite(world().loadSprite("Panels/Options - Half"));
    containerHalf->setActive(true);
  } else if (scene == "Main Menu") {
    settingsBackground->setSprite(world().loadSprite("Panels/Options - None"));
  } else {
    settingsBackground->setSprite(world().loadSprite("Panels/Options - Full"));
    containerFull->setActive(true);
  }
}

void Settings::frameTick() {
  platform::SceneObject* found = world().find("Settings Button");
  // The button may be hidden by the scene; there is nothing to make usable then.
  if (!found || !found->button()) return;
  found->button()->setInteractable(world().activeSceneName() != "Loading Scene");
}
