#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Opens and closes the about panel, the object of the `about` animator; closing lets the panel
// float down before it goes. From the panel, the teacher notes open in a browser.
class About : public platform::Component {
 public:
  void Open_Panel();
  // The "panel" cue sounds at once; the panel goes 0.2 seconds later.
  void Close_Panel();
  void Open_Teacher_Notes();

  // The page of the teacher notes, shipped with the app.
  static constexpr const char* teacherNotes = "teacher-notes.html";

  static void describe(platform::ComponentBuilder<About>& type);

  platform::Animator* about = nullptr;

 private:
  platform::Task execute();
};
