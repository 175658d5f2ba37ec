#include "backend/window.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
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

// The index of the render driver named so, or -1 (the first that works) when there is none.
int driverIndex(const char* name) {
  for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(index, &info) == 0 && SDL_strcmp(info.name, name) == 0)
      return index;
  }
  return -1;
}

// Whether the system has a device that could draw for OpenGL: on Linux a DRM device or the
// proprietary NVIDIA one. Elsewhere it is taken to have one.
bool graphicsDeviceLikely() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  for (const char* device : {"/dev/dri", "/dev/nvidia0"})
    if (std::filesystem::exists(device, error)) return true;
  return false;
#else
  return true;
#endif
}

// Whether the current OpenGL context is drawn by the processor (Mesa's llvmpipe, softpipe or
// swrast) rather than by a graphics card.
bool openGlInSoftware() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned rendererName = 0x1F01;  // GL_RENDERER
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!SDL_GL_GetCurrentContext() || !getString) return false;
  const char* name = reinterpret_cast<const char*>(getString(rendererName));
  if (!name) return false;
  return SDL_strstr(name, "llvmpipe") || SDL_strstr(name, "softpipe") ||
         SDL_strstr(name, "Software Rasterizer");
}

// The keys the app's keyboard operation takes.
std::optional<engine::Key> keyOf(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? engine::Key::ShiftTab : engine::Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::Key::Return;
    case SDLK_SPACE: return engine::Key::Space;
    case SDLK_ESCAPE: return engine::Key::Escape;
    case SDLK_LEFT: return engine::Key::Left;
    case SDLK_RIGHT: return engine::Key::Right;
    case SDLK_UP: return engine::Key::Up;
    case SDLK_DOWN: return engine::Key::Down;
    case SDLK_PAGEUP: return engine::Key::PageUp;
    case SDLK_PAGEDOWN: return engine::Key::PageDown;
    case SDLK_HOME: return engine::Key::Home;
    case SDLK_END: return engine::Key::End;
    default: return std::nullopt;
  }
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
  // The sound device opens once the first frame is on screen, so as not to hold it up.
  made->soundWanted_ = options.sound;
  return made;
}

std::optional<std::string> Window::show(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A software renderer draws straight into the window's own pixels, which are then sent to the
  // screen rect by rect; a window surface put on screen through OpenGL would send it all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Point size = options.width > 0 ? SDL_Point{options.width, options.height} : fittedSize();
  window_ = SDL_CreateWindow("Gas Laws", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                             size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, 480, 270);
  if (options.fullScreen) fullScreen_.toggle(window_);
  // SDL takes a hardware renderer where there is one, unless SDL_RENDER_DRIVER names another.
  // OpenGL carried out on the processor costs far more than SDL's own software renderer, which
  // can put on screen only what changed; without a graphics device it is not even tried.
  const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
  bool choose = !asked || !*asked;
  if (choose && !graphicsDeviceLikely())
    renderer_ = SDL_CreateRenderer(window_, driverIndex("software"), 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ && choose && openGlInSoftware()) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window_, driverIndex("software"), 0);
  }
  if (!renderer_) return std::string("cannot draw in the window: ") + SDL_GetError();
  SDL_RendererInfo info;
  drawsOnSurface_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  painter_ = std::make_unique<Painter>(renderer_, resources_);
  preparer_ = std::make_unique<Preparer>(painter_->pictures(), painter_->metrics());
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  preparer_->atStart(world_, width, height);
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
  speech_ = std::make_unique<SpeechOutput>(world_);
}

Window::~Window() {
  speech_.reset();
  sound_.reset();
  if (audioOpen_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  pointer_.reset();
  preparer_.reset();
  painter_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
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
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_->leave();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED)
        frameLost_ = true;
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: frameLost_ = true; return;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        fullScreen_.toggle(window_);
        frameLost_ = true;
      }
      if (auto key = keyOf(event.key.keysym)) world_.keyboard().press(*key, event.key.repeat != 0);
      return;
    case SDL_KEYUP:
      if (auto key = keyOf(event.key.keysym)) world_.keyboard().release(*key);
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
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        pointer_->move(canvasPoint(event.motion.x, event.motion.y));
        pointer_->hover(canvasPoint(event.motion.x, event.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        pointer_->release(canvasPoint(event.button.x, event.button.y));
      break;
    case SDL_FINGERDOWN:
      pointer_->leave();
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
  draw();
  drawMilliseconds_ = 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  preparer_->eachFrame(world_, pixels, pixelsHigh);
  if (soundWanted_ && presentedFrames_ > 0) {
    soundWanted_ = false;
    openSound();
  }
  return true;
}

bool Window::waitUntil(Uint64 deadline) {
  const double ticksPerMillisecond = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  for (;;) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return !closed_;
    int milliseconds = static_cast<int>(static_cast<double>(deadline - now) / ticksPerMillisecond);
    // Under a millisecond is left to the next turn: the deadlines themselves stay exact.
    if (milliseconds < 1) return !closed_;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) {
      handle(event);
      if (closed_) return false;
    }
  }
}

bool Window::keepFrame(int width, int height) {
  if (frameWidth_ == width && frameHeight_ == height && (frame_ || drawsOnSurface_)) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  frameLost_ = true;
  frameWidth_ = width;
  frameHeight_ = height;
  // The window's surface keeps what was drawn on it until it is drawn over.
  if (drawsOnSurface_) return true;
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                             height);
  if (!frame_) return false;
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  return true;
}

void Window::draw() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  bool kept = keepFrame(width, height);
  engine::Damage damage = painter_->changes(world_, pointer_->look(), frameLost_ || !kept);
  presented_ = !damage.none();
  if (presented_) {
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    // The window's surface is made anew as its size changes.
    painter_->drawOn(drawsOnSurface_ ? SDL_GetWindowSurface(window_) : nullptr);
    painter_->paintChanges(damage);
    if (drawsOnSurface_) {
      SDL_RenderFlush(renderer_);
      std::vector<SDL_Rect> rects;
      for (const engine::PixelRect& rect : damage.rects)
        rects.push_back({rect.x, rect.y, rect.w, rect.h});
      if (damage.whole)
        SDL_UpdateWindowSurface(window_);
      else
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    } else {
      if (frame_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      }
      SDL_RenderPresent(renderer_);
    }
    ++presentedFrames_;
    frameLost_ = false;
  }
  painter_->endFrame();
}

}  // namespace backend
