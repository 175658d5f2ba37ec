#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Opens and closes the about panel, the object of the `about` animator; closing lets the panel
// float down before it goes.
class About : public platform::Component {
 public:
  void Open_Panel();
  // The "panel" cue sounds at once; the panel goes 0.2 seconds later.
  void Close_Panel();

  static void describe(platform::ComponentBuilder<About>& type);

  platform::Animator* about = nullptr;

 private:
  platform::Task execute();
};
