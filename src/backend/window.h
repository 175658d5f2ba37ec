#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend/backend.h"
#include "backend/full_screen.h"
#include "backend/painter.h"
#include "backend/preparer.h"
#include "backend/sound_output.h"
#include "backend/speech_output.h"
#include "engine/pointer.h"

namespace backend {

struct WindowOptions {
  int width = 0;  // in screen points; 0 fits a 16:9 window to the display
  int height = 0;
  bool sound = true;
  bool fullScreen = false;
};

// The app's window: a resizable window that shows the 1920×1080 canvas letterboxed at any size,
// sharp on high-DPI screens; F11 toggles full screen (FullScreen). Mouse and touch become the
// world's input, the world's audio is played, and each frame is drawn after it has run.
class Window {
 public:
  static std::variant<std::unique_ptr<Window>, std::string> open(
      engine::World& world, const engine::ResourceStore& resources, const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // One turn of the loop: the events that arrived become input, the world runs one frame of
  // `seconds`, its sound is updated and the frame is drawn where it changed; a frame that looks
  // like the last one is not presented at all. False once the window was closed or the app
  // quit.
  bool step(float seconds);
  // Waits until the performance counter reaches `deadline`, handling the events that come
  // meanwhile. False once the window was closed.
  bool waitUntil(Uint64 deadline);

  // The point of the window (in the units of its mouse events) that shows a canvas point, and
  // the canvas point that a point of the window shows.
  SDL_Point windowPoint(platform::Vector2 canvas) const;
  platform::Vector2 canvasPoint(int x, int y) const;
  Uint32 id() const { return SDL_GetWindowID(window_); }
  const SoundOutput* sound() const { return sound_.get(); }
  // How long drawing the last frame took, and whether it was presented at all.
  double drawMilliseconds() const { return drawMilliseconds_; }
  bool presented() const { return presented_; }
  // Frames presented since the window opened.
  std::uint64_t presentedFrames() const { return presentedFrames_; }

 private:
  Window(engine::World& world, const engine::ResourceStore& resources);
  std::optional<std::string> show(const WindowOptions& options);
  void openSound();
  void handle(const SDL_Event& event);
  platform::Vector2 canvasPointOfTouch(float x, float y) const;
  void draw();
  // Where the last presented frame is kept, made anew when the output's size changes. False
  // when it cannot be kept: every frame is then drawn whole.
  bool keepFrame(int width, int height);

  engine::World& world_;
  const engine::ResourceStore& resources_;
  SDL_Window* window_ = nullptr;
  FullScreen fullScreen_;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<Preparer> preparer_;  // holds on to the painter's pictures and fonts
  std::unique_ptr<engine::Pointer> pointer_;
  std::unique_ptr<SoundOutput> sound_;
  std::unique_ptr<SpeechOutput> speech_;
  bool audioOpen_ = false;
  bool closed_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  double drawMilliseconds_ = 0;
  bool presented_ = false;
  std::uint64_t presentedFrames_ = 0;
  bool soundWanted_ = false;
  // A software renderer draws on the window's surface, which keeps the frame; any other into
  // `frame_`, copied to the screen whole.
  bool drawsOnSurface_ = false;
  SDL_Texture* frame_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool frameLost_ = true;  // what the screen shows must be drawn again, whole
};

}  // namespace backend
