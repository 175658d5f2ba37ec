#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Fills the loading scene's progress bar as its wait passes: empty at the scene start, full once
// `Duration` seconds have gone by; full at once in classroom mode, which does not wait.
class LoadingProgress : public platform::Component {
 public:
  void sceneStart() override;
  void frameTick() override;

  static void describe(platform::ComponentBuilder<LoadingProgress>& type);

  platform::Image* bar = nullptr;
  float Duration = 4;
  float starttime = 0;
};
