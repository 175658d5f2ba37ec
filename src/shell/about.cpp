/*
 * Shows the about panel at once but hides it through a task that outlasts the call.
 */
#include "shell/about.h"

#include "sound/sound_management.h"

void About::describe(platform::ComponentBuilder<About>& type) {
  type.publicField("about", &About::about)
      .operation("Open_Panel", &About::Open_Panel)
      .operation("Close_Panel", &About::Close_Panel)
      .operation("Open_Teacher_Notes", &About::Open_Teacher_Notes)
      .opensPage(teacherNotes);
}

void About::Open_Panel() {
  about->object().setActive(true);
  SoundManagement::PlaySound("panel");
}

void About::Close_Panel() {
  startTask(execute());
  SoundManagement::PlaySound("panel");
}

void About::Open_Teacher_Notes() {
  SoundManagement::PlaySound("button");
  world().openUrl(teacherNotes);
}

platform::Task About::execute() {
  about->play("About - Float Down");
  // The animator sits on the object hidden next, so the object must stay active for this wait or
  // the float down is cut off.
  co_await platform::waitSeconds(0.2f);
  about->object().setActive(false);
}
