#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Removes the scene's fade overlay once more than half a second has passed since its scene
// start; the overlay's own fading is an animation of the scene. A learner who asked for less
// motion has no fade: the overlay goes before the scene's first frame is drawn.
class FadeAnimation : public platform::Component {
 public:
  void sceneStart() override;
  void frameTick() override;

  static void describe(platform::ComponentBuilder<FadeAnimation>& type);

  platform::SceneObject* fadeAnimation = nullptr;
  float starttime = 0;
};
