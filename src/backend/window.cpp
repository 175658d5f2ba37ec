#include "backend/window.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <iostream>

namespace backend {
namespace {

constexpr Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// The largest 16:9 window that leaves some of the display free.
SDL_Point fittedSize() {
  SDL_Rect usable{0, 0, 1280, 720};
  SDL_GetDisplayUsableBounds(0, &usable);
  int width = std::min(usable.w * 85 / 100, usable.h * 85 / 100 * 16 / 9);
  width = std::max(width, 640);
  return {width, width * 9 / 16};
}

}  // namespace

Window::Window(engine::World& world, const engine::ResourceStore& resources)
    : world_(world), resources_(resources) {}

std::variant<std::unique_ptr<Window>, std::string> Window::open(
    engine::World& world, const engine::ResourceStore& resources, const WindowOptions& options) {
  if (SDL_InitSubSystem(subsystems) != 0)
    return std::string("cannot open a window: ") + SDL_GetError();
  std::unique_ptr<Window> made(new Window(world, resources));
  if (auto problem = made->show(options)) return *problem;
  if (options.sound) made->openSound();
  return made;
}

std::optional<std::string> Window::show(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Point size = options.width > 0 ? SDL_Point{options.width, options.height} : fittedSize();
  window_ = SDL_CreateWindow("Gas Laws", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, 480, 270);
  // SDL takes a hardware renderer where there is one, unless SDL_RENDER_DRIVER names another.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) return std::string("cannot draw in the window: ") + SDL_GetError();
  painter_ = std::make_unique<Painter>(renderer_, resources_);
  pointer_ = std::make_unique<engine::Pointer>(world_);
  return std::nullopt;
}

// Without a sound device the app goes on silent.
void Window::openSound() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "gaslaws: no sound: " << SDL_GetError() << "\n";
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::cerr << "gaslaws: no sound: " << Mix_GetError() << "\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audioOpen_ = true;
  sound_ = std::make_unique<SoundOutput>(world_, resources_);
}

Window::~Window() {
  sound_.reset();
  if (audioOpen_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  pointer_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(subsystems);
}

platform::Vector2 Window::canvasPoint(int x, int y) const {
  // Mouse events come in screen points; the drawing is in pixels, more of them on high DPI.
  int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
  SDL_GetWindowSize(window_, &points, &pointsHigh);
  SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsHigh);
  float across = points > 0 ? static_cast<float>(pixels) / points : 1;
  float down = pointsHigh > 0 ? static_cast<float>(pixelsHigh) / pointsHigh : 1;
  return engine::Viewport::fit(pixels, pixelsHigh).toCanvas(x * across, y * down);
}

platform::Vector2 Window::canvasPointOfTouch(float x, float y) const {
  int pixels = 0, pixelsHigh = 0;
  SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsHigh);
  return engine::Viewport::fit(pixels, pixelsHigh).toCanvas(x * pixels, y * pixelsHigh);
}

SDL_Point Window::windowPoint(platform::Vector2 canvas) const {
  int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
  SDL_GetWindowSize(window_, &points, &pointsHigh);
  SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsHigh);
  platform::Vector2 at = engine::Viewport::fit(pixels, pixelsHigh).toPixels(canvas);
  float across = pixels > 0 ? static_cast<float>(points) / pixels : 1;
  float down = pixelsHigh > 0 ? static_cast<float>(pointsHigh) / pixelsHigh : 1;
  return {static_cast<int>(at.x * across), static_cast<int>(at.y * down)};
}

void Window::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closed_ = true; return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_->cancel();
      return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      return;
    default: break;
  }
  switch (event.type) {
    // Touches also arrive as mouse events; those are left out and the fingers used instead.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        pointer_->press(canvasPoint(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID)
        pointer_->move(canvasPoint(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        pointer_->release(canvasPoint(event.button.x, event.button.y));
      break;
    case SDL_FINGERDOWN:
      if (!fingerDown_) {
        fingerDown_ = true;
        finger_ = event.tfinger.fingerId;
        pointer_->press(canvasPointOfTouch(event.tfinger.x, event.tfinger.y));
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && event.tfinger.fingerId == finger_)
        pointer_->move(canvasPointOfTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && event.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        pointer_->release(canvasPointOfTouch(event.tfinger.x, event.tfinger.y));
      }
      break;
    default: break;
  }
}

bool Window::step(float seconds) {
  int pixels = 0, pixelsHigh = 0;
  SDL_GetRendererOutputSize(renderer_, &pixels, &pixelsHigh);
  pointer_->setPixelSize(1 / engine::Viewport::fit(pixels, pixelsHigh).scale);
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  if (closed_) return false;
  world_.frame(seconds);
  if (world_.quitRequested()) return false;
  if (sound_) sound_->update();
  Uint64 start = SDL_GetPerformanceCounter();
  painter_->draw(world_, pointer_->pressed());
  SDL_RenderPresent(renderer_);
  drawMilliseconds_ = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  return true;
}

}  // namespace backend
