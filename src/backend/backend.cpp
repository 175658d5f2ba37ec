#include "backend/backend.h"

#include <SDL.h>

namespace backend {

bool displayAvailable() { return false; }

int runWindow(engine::World&, engine::ResourceStore&, const FrameHooks&) { return 1; }

std::optional<std::string> saveScreenshot(engine::World&, engine::ResourceStore&,
                                          const std::filesystem::path&) {
  return "drawing is not built yet";
}

}  // namespace backend
