/*
 * Works out the backdrop's place from the clock on every frame instead of adding up steps.
 */
#include "shell/parallax_scroll.h"

#include <algorithm>
#include <cmath>

void ParallaxScroll::describe(platform::ComponentBuilder<ParallaxScroll>& type) {
  type.publicField("Speed", &ParallaxScroll::Speed)
      .publicField("Tilesize", &ParallaxScroll::Tilesize)
      .privateField("StartPos", &ParallaxScroll::StartPos);
}

void ParallaxScroll::sceneStart() {
  platform::Vector3 position = object().localPosition();
  StartPos = {position.x, position.y};
}

void ParallaxScroll::frameTick() {
  if (world().surroundings().reducedMotion) {
    object().setLocalPosition({StartPos.x, StartPos.y, 0});
    return;
  }
  // Without a positive length there is no range to wrap into.
  if (!(Tilesize > 0)) return;
  float t = world().time() * Speed;
  // The floor takes out whole tiles: with a Tilesize of 10, t = 23 gives 3, and t = -3 gives 7.
  float offset = std::clamp(t - std::floor(t / Tilesize) * Tilesize, 0.0f, Tilesize);
  // An infinite t makes the difference NaN, which the clamp lets through.
  if (!std::isfinite(offset)) return;
  object().setLocalPosition({StartPos.x - offset, StartPos.y, 0});
}
