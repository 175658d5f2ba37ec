#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/world.h"

namespace backend {

class OffscreenCanvas;

// Whether a window can be opened here (a display is reachable).
bool displayAvailable();

// The font files that text is written with.
std::vector<std::filesystem::path> fontFiles();

// Opens the window and runs the world until the app quits or the window is closed; the app's
// pages (the teacher notes) open from `pages` in the desktop's browser.
// Returns the process's exit status. Main-thread work queued from other threads and what an
// advertisement on show lets through are the world's own (World::beforeFrame, World::covered),
// in the window as in the driver.
int runWindow(engine::World& world, engine::ResourceStore& resources,
              const std::filesystem::path& pages, bool fullScreen = false);

// Draws the world as it is now into a 1920×1080 PNG, without a window; the world is not
// changed. Returns a message on failure.
std::optional<std::string> saveScreenshot(const engine::World& world,
                                          const engine::ResourceStore& resources,
                                          const std::filesystem::path& file);

// Draws frame after frame of a world into PNG files without a window, keeping its pictures and
// fonts from one frame to the next.
class Camera {
 public:
  explicit Camera(const engine::ResourceStore& resources);
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Why nothing can be drawn, if so.
  const std::optional<std::string>& problem() const;
  // Draws the world as it is now into a 1920×1080 PNG. Returns a message on failure.
  std::optional<std::string> save(const engine::World& world, const std::filesystem::path& file);

 private:
  std::unique_ptr<OffscreenCanvas> canvas_;
};

}  // namespace backend
