#include "shell/dont_destroy.h"

void DontDestroy::describe(platform::ComponentBuilder<DontDestroy>&) {}

void DontDestroy::sceneStart() {
  if (world().findWithTag("Settings").size() > 2) object().destroy();
  // A destroyed object still goes at the end of this frame.
  object().keepAcrossLoads();
}
