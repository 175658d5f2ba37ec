#pragma once

#include "platform/component.h"
#include "platform/registry.h"

// Slides a backdrop to the left at `Speed` and jumps it back by `Tilesize` each time it has moved
// that far. The offset follows the app's clock, not the scene's, so backdrops with the same
// numbers stay in step across scenes. A `Tilesize` of 0 or less leaves the backdrop where it is;
// a learner who asked for less motion has it stand still where the scene places it.
class ParallaxScroll : public platform::Component {
 public:
  void sceneStart() override;
  void frameTick() override;

  static void describe(platform::ComponentBuilder<ParallaxScroll>& type);

  float Speed = 0;
  float Tilesize = 0;
  platform::Vector2 StartPos;
};
