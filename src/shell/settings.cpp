/*
 * Chooses the options panel's backdrop and container by the active scene's name each time the
 * panel is opened. On every frame it copies the Classroom switch into the world's mode, so the
 * switch has to take over the existing mode at scene start, or the first copy would overwrite it.
 */
#include "shell/settings.h"

namespace {

// The panel's backdrop in each scene: with room for both containers, for one, or for none.
constexpr const char* fullPanel = "Panels/Options - Full";
constexpr const char* halfPanel = "Panels/Options - Half";
constexpr const char* plainPanel = "Panels/Options - None";

}  // namespace

void Settings::describe(platform::ComponentBuilder<Settings>& type) {
  type.loadsSprite(fullPanel)
      .loadsSprite(halfPanel)
      .loadsSprite(plainPanel)
      .publicField("settingsBackground", &Settings::settingsBackground)
      .publicField("containerFull", &Settings::containerFull)
      .publicField("containerHalf", &Settings::containerHalf)
      .publicField("classroomToggle", &Settings::classroomToggle)
      .operation("Open_Settings", &Settings::Open_Settings)
      .expects("Settings Button", {platform::PartKind::Button});
}

void Settings::Open_Settings() {
  for (platform::SceneObject* popUp : world().findWithTag("Pop-up")) popUp->setActive(false);
  // Both go first, so that a container left active by an opening in another scene does not stay on
  // the new backdrop.
  containerFull->setActive(false);
  containerHalf->setActive(false);
  const std::string& scene = world().activeSceneName();
  if (scene == "Select Scientist") {
    settingsBackground->setSprite(world().loadSprite(halfPanel));
    containerHalf->setActive(true);
  } else if (scene == "Main Menu") {
    settingsBackground->setSprite(world().loadSprite(plainPanel));
  } else {
    settingsBackground->setSprite(world().loadSprite(fullPanel));
    containerFull->setActive(true);
  }
}

void Settings::sceneStart() { classroomToggle->setOn(world().classroom()); }

void Settings::frameTick() {
  world().setClassroom(classroomToggle->isOn());
  platform::SceneObject* found = world().find("Settings Button");
  // The button may be hidden by the scene; there is nothing to make usable then.
  if (!found || !found->button()) return;
  // Set both ways on every frame, so the button becomes usable again once the loading scene has
  // gone.
  found->button()->setInteractable(world().activeSceneName() != "Loading Scene");
}
