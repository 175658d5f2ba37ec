#include "backend/backend.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "backend/link_opener.h"
#include "backend/offscreen.h"
#include "backend/text_renderer.h"
#include "backend/window.h"

namespace backend {

std::vector<std::filesystem::path> fontFiles() {
  std::vector<std::filesystem::path> files;
  for (engine::Font font : {engine::Font::Sans, engine::Font::SansBold, engine::Font::Mono})
    files.emplace_back(fontFile(font));
  return files;
}

bool displayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Without either variable there is no desktop to open a window on; asking SDL would only
  // have its drivers complain on the way to the ones that draw into memory.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
    return false;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back on drivers that draw into memory when there is no display; those count only
  // where they were asked for by name.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool inMemory = driver == "offscreen" || driver == "dummy" || driver == "evdev";
  bool available = !inMemory || (asked && driver == asked);
  // The window that follows uses the video started here rather than starting it again.
  if (!available) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

int runWindow(engine::World& world, engine::ResourceStore& resources,
              const std::filesystem::path& pages, bool fullScreen) {
  WindowOptions options;
  options.fullScreen = fullScreen;
  auto opened = Window::open(world, resources, options);
  if (auto* message = std::get_if<std::string>(&opened)) {
    std::cerr << "gaslaws: " << *message << "\n";
    return 1;
  }
  Window& window = *std::get<std::unique_ptr<Window>>(opened);
  LinkOpener links(world, pages);
  // The lessons type a character a frame, so frames come 60 times a second whatever the
  // screen's refresh, each on its own deadline so that the rate holds exactly. A frame's time is
  // the time since the last one, but never more than a twentieth of a second: after a stall the
  // lesson carries on where it was, and the deadlines start again from now.
  constexpr double longestFrame = 1.0 / 20;
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  const double period = ticks / 60;
  Uint64 last = SDL_GetPerformanceCounter();
  double deadline = static_cast<double>(last) + period;
  double seconds = 1.0 / 60;
  // For timing the start: the process ends once its first frame is on screen.
  const bool firstFrameOnly = SDL_getenv("GASLAWS_EXIT_AFTER_FIRST_FRAME") != nullptr;
  while (window.step(static_cast<float>(seconds))) {
    if (firstFrameOnly && window.presentedFrames() > 0) break;
    if (!window.waitUntil(static_cast<Uint64>(deadline))) break;
    Uint64 now = SDL_GetPerformanceCounter();
    deadline += period;
    if (static_cast<double>(now) > deadline) deadline = static_cast<double>(now) + period;
    seconds = std::min(static_cast<double>(now - last) / ticks, longestFrame);
    last = now;
  }
  return 0;
}

std::optional<std::string> saveScreenshot(const engine::World& world,
                                          const engine::ResourceStore& resources,
                                          const std::filesystem::path& file) {
  return Camera(resources).save(world, file);
}

Camera::Camera(const engine::ResourceStore& resources)
    : canvas_(std::make_unique<OffscreenCanvas>(resources)) {}

Camera::~Camera() = default;

const std::optional<std::string>& Camera::problem() const { return canvas_->problem(); }

std::optional<std::string> Camera::save(const engine::World& world,
                                        const std::filesystem::path& file) {
  if (canvas_->problem()) return canvas_->problem();
  canvas_->draw(world);
  return canvas_->savePng(file);
}

}  // namespace backend
