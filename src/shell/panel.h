#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Opens and closes a pop-up panel; closing plays the hide animation before the panel goes.
class Panel : public platform::Component {
 public:
  void Open_Panel();
  // The "panel" cue sounds at once; the panel goes 0.07 seconds later.
  void Close_Panel();

  static void describe(platform::ComponentBuilder<Panel>& type);

  platform::SceneObject* panel = nullptr;
  platform::Animator* container = nullptr;
  platform::Animator* background = nullptr;

 private:
  platform::Task execute();
};
