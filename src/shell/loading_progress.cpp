/*
 * Derives the bar's fill anew on each frame from the time since scene start.
 */
#include "shell/loading_progress.h"

void LoadingProgress::describe(platform::ComponentBuilder<LoadingProgress>& type) {
  type.publicField("bar", &LoadingProgress::bar)
      .publicField("Duration", &LoadingProgress::Duration)
      .privateField("starttime", &LoadingProgress::starttime);
}

void LoadingProgress::sceneStart() {
  starttime = world().time();
  bar->setFillAmount(0);
}

void LoadingProgress::frameTick() {
  float passed = world().time() - starttime;
  // In classroom mode the wait is no longer than the load.
  bool waits = Duration > 0 && !world().classroom();
  // With a Duration of 4, one second passed gives 0.25; `waits` keeps a Duration of 0 out of the
  // division.
  bar->setFillAmount(waits ? passed / Duration : 1);
}
