#include "backend/backend.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "backend/offscreen.h"
#include "backend/window.h"

namespace backend {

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
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool inMemory = driver == "offscreen" || driver == "dummy" || driver == "evdev";
  return !inMemory || (asked && driver == asked);
}

int runWindow(engine::World& world, engine::ResourceStore& resources) {
  auto opened = Window::open(world, resources, {});
  if (auto* message = std::get_if<std::string>(&opened)) {
    std::cerr << "gaslaws: " << *message << "\n";
    return 1;
  }
  Window& window = *std::get<std::unique_ptr<Window>>(opened);
  // The lessons type a character a frame, so frames come at most 60 times a second whatever the
  // screen's refresh. A frame's time is the time the last one took, but never more than a
  // twentieth of a second: after a stall the lesson carries on where it was.
  constexpr double shortestFrame = 1.0 / 60;
  constexpr double longestFrame = 1.0 / 20;
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double seconds = shortestFrame;
  while (window.step(static_cast<float>(seconds))) {
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticks;
    if (spent < shortestFrame) SDL_Delay(static_cast<Uint32>((shortestFrame - spent) * 1000));
    Uint64 now = SDL_GetPerformanceCounter();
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
