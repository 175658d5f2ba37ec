/*
 * Opening takes effect at once, while closing runs as a task that outlives the call and
 * deactivates the panel at its end.
 */
#include "shell/panel.h"

#include "sound/sound_management.h"

void Panel::describe(platform::ComponentBuilder<Panel>& type) {
  type.publicField("panel", &Panel::panel)
      .publicField("container", &Panel::container)
      .publicField("background", &Panel::background)
      .operation("Open_Panel", &Panel::Open_Panel)
      .operation("Close_Panel", &Panel::Close_Panel);
}

void Panel::Open_Panel() {
  panel->setActive(true);
  SoundManagement::PlaySound("panel");
}

void Panel::Close_Panel() {
  startTask(execute());
  SoundManagement::PlaySound("panel");
}

platform::Task Panel::execute() {
  container->play("Container - Hide");
  background->play("Background - Lighten");
  // Deactivating without this wait would leave the two animations no time to be seen.
  co_await platform::waitSeconds(0.07f);
  panel->setActive(false);
}
