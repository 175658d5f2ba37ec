#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "backend/window.h"
#include "harness.h"

// Xlib last: its macros (None, Success, Bool) would clash with names above.
#include <SDL_syswm.h>

#if defined(GASLAWS_X11)

namespace {

// An X server of the test's own with no window manager on it, as a bare Xvfb is; not running
// where there is no Xvfb.
class BareXServer {
 public:
  BareXServer() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipeEnds[0]);
      std::string fd = std::to_string(pipeEnds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x900x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    // The read end stays open while the server runs: a server that finds it closed when it
    // writes its number gives up.
    numberPipe_ = pipeEnds[0];
    pollfd ready{numberPipe_, POLLIN, 0};
    char number[16] = {};
    if (pid_ <= 0 || poll(&ready, 1, 10000) != 1 || read(numberPipe_, number, 15) <= 0) return;
    std::string display = ":" + std::string(number, std::strcspn(number, "\n"));
    // The number comes as the server listens; a busy machine may take a moment to accept.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (Display* connection = XOpenDisplay(display.c_str())) {
        XCloseDisplay(connection);
        display_ = display;
        return;
      }
      usleep(50000);
    }
  }
  ~BareXServer() {
    if (numberPipe_ >= 0) close(numberPipe_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  BareXServer(const BareXServer&) = delete;
  BareXServer& operator=(const BareXServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  int numberPipe_ = -1;
  std::string display_;
};

struct Geometry {
  int x, y, width, height;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << " at " << g.x << "," << g.y;
}

// Where the X server has the window, whatever SDL believes.
Geometry onTheServer(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return {};
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, info.info.x11.window, &attributes);
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y,
                        &child);
  return {x, y, attributes.width, attributes.height};
}

Geometry drawnFor(SDL_Window* window) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(window), &width, &height);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  return {x, y, width, height};
}

void pressF11(const backend::Window& window) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = window.id();
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_F11;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

}  // namespace

// Without a window manager nobody carries out a full-screen request: the app moves the window
// over the display itself, draws for the size the window really has, and puts it back.
TEST(FullScreen, FillsTheScreenAndComesBackOnAnXServerWithoutAWindowManager) {
  for (bool atStart : {false, true}) {
    SCOPED_TRACE(atStart ? "--fullscreen, then F11 twice" : "F11 twice");
    BareXServer server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb to run a bare X server";
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    AppHarness app("Main Menu");
    engine::ResourceStore resources{AppHarness::data() / "assets"};
    backend::WindowOptions options{1280, 720, false, atStart};
    auto opened = backend::Window::open(app.world(), resources, options);
    if (auto* message = std::get_if<std::string>(&opened)) FAIL() << *message;
    auto& window = *std::get<std::unique_ptr<backend::Window>>(opened);
    SDL_Window* sdl = SDL_GetWindowFromID(window.id());
    auto frames = [&] {
      for (int i = 0; i < 10; ++i) ASSERT_TRUE(window.step(1.0f / 60));
    };
    const Geometry screen{0, 0, 1600, 900};

    frames();
    Geometry windowed = onTheServer(sdl);
    if (atStart) {
      EXPECT_EQ(windowed, screen);
      pressF11(window);
      frames();
      windowed = onTheServer(sdl);
    }
    EXPECT_EQ(windowed.width, 1280);
    EXPECT_EQ(windowed.height, 720);
    EXPECT_EQ(drawnFor(sdl), windowed) << "drawn for the window's own size";

    for (const Geometry& expected : {screen, windowed}) {
      pressF11(window);
      frames();
      EXPECT_EQ(onTheServer(sdl), expected);
      EXPECT_EQ(drawnFor(sdl), expected) << "drawn for the size the window has";
      // The canvas's corners at the window's corners: filled, not cropped.
      SDL_Point topLeft = window.windowPoint({-960, 540});
      SDL_Point bottomRight = window.windowPoint({960, -540});
      EXPECT_EQ(topLeft.x, 0);
      EXPECT_EQ(topLeft.y, 0);
      EXPECT_NEAR(bottomRight.x, expected.width, 1);
      EXPECT_NEAR(bottomRight.y, expected.height, 1);
    }
  }
}

#endif
