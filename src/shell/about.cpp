/*
 * Opening acts at once, while closing leaves the wait and the deactivation to a timed task.
 */
#include "shell/about.h"

#include "sound/sound_management.h"

void About::describe(platform::ComponentBuilder<About>& type) {
  type.publicField("about", &About::about)
      .operation("Open_Panel", &About::Open_Panel)
      .operation("Close_Panel", &About::Close_Panel);
}

void About::Open_Panel() {
  about->object().setActive(true);
  SoundManagement::PlaySound("panel");
}

void About::Close_Panel() {
  // The task's first step runs inside this call, so the animation starts before the cue.
  startTask(execute());
  SoundManagement::PlaySound("panel");
}

platform::Task About::execute() {
  about->play("About - Float Down");
  co_await platform::waitSeconds(0.2f);
  about->object().setActive(false);
}
