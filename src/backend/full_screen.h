#pragma once

#include <SDL.h>

namespace backend {

// Full screen for the app's window, entered and left by F11 and --fullscreen. SDL asks the
// window manager to make a window full screen and takes its new size for granted; on an X server
// with no window manager nobody carries the request out, and the window would keep its place and
// size while the app drew for the whole screen, cropped. There the window is moved over the whole
// display and back again as a window manager would, which the X server does at once.
class FullScreen {
 public:
  void toggle(SDL_Window* window);

 private:
  bool moved_ = false;   // full screen by moving the window: left the same way
  SDL_Rect windowed_{};  // where the window was before it was moved over the display
};

// Whether something carries out SDL's full-screen request for the window: anything but an X
// display does; an X display does when a window manager runs on it.
bool windowManagerRuns(SDL_Window* window);

}  // namespace backend
