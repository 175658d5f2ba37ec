/*
 * Takes a window into full screen and back, either through SDL or by moving the window itself.
 * toggle asks windowManagerRuns which way to enter, and moved_ records the second way so that the
 * next toggle undoes it.
 */
#include "backend/full_screen.h"

#include <SDL_syswm.h>

namespace backend {

bool windowManagerRuns(SDL_Window* window) {
#if defined(GASLAWS_X11)
  SDL_SysWMinfo info;
  // SDL fills in the info only if the caller has first stated its version.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names its own window on the root.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The atom was looked up without creating it, so None means nobody on this display has named it.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* value = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &items, &left, &value) == Success &&
               type == XA_WINDOW && items == 1;
  // Xlib can return data even when the type or count does not match.
  if (value) XFree(value);
  return found;
#else
  (void)window;
  return true;
#endif
}

void FullScreen::toggle(SDL_Window* window) {
  // Tested first, because a moved window carries no full-screen flag.
  if (moved_) {
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    moved_ = false;
    return;
  }
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window, 0);
    return;
  }
  SDL_Rect display;
  if (!windowManagerRuns(window) &&
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    moved_ = true;
    return;
  }
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace backend
