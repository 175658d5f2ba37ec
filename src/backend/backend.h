#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/resources.h"
#include "engine/world.h"

namespace backend {

// Hooks of the app around each frame of the window's loop. What an advertisement on show may
// be tapped is the world's own rule (World::covered), in the window as in the driver.
struct FrameHooks {
  std::function<void()> beforeInput;  // main-thread work queued from other threads
};

// Whether a window can be opened here (a display is reachable).
bool displayAvailable();

// Opens the window and runs the world until the app quits or the window is closed.
// Returns the process's exit status.
int runWindow(engine::World& world, engine::ResourceStore& resources, const FrameHooks& hooks);

// Draws the world as it is now into a 1920×1080 PNG, without a window; the world is not
// changed. Returns a message on failure.
std::optional<std::string> saveScreenshot(const engine::World& world,
                                          const engine::ResourceStore& resources,
                                          const std::filesystem::path& file);

}  // namespace backend
