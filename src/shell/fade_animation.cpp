/*
 * Notes the time at scene start and measures the overlay's age against it on every frame.
 */
#include "shell/fade_animation.h"

void FadeAnimation::describe(platform::ComponentBuilder<FadeAnimation>& type) {
  type.publicField("fadeAnimation", &FadeAnimation::fadeAnimation)
      .privateField("starttime", &FadeAnimation::starttime);
}

void FadeAnimation::sceneStart() { starttime = world().time(); }

void FadeAnimation::frameTick() {
  // Strictly more: at exactly 0.5 seconds the overlay still stands.
  if (world().surroundings().reducedMotion || world().time() - starttime > 0.5f)
    fadeAnimation->setActive(false);
}
