// The least an SDL2 program that shows a window does: poll, clear, present, 60 times a second,
// paced by sleeping for the rest of each frame. The app's window is measured against it.
//
//   gaslaws_reference [--width W] [--height H] [--seconds S] [--first-frame]
//
// SDL reads SDL_RENDER_DRIVER itself, so `SDL_RENDER_DRIVER=software` picks its software
// renderer as it does for the app.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The defaults stand for every option the command line leaves out, since parsing overwrites only
// the fields it meets.
struct Settings {
  int width = 1280;
  int height = 720;
  double seconds = 10;
  bool firstFrame = false;
};

// Returns false at the first bad argument, leaving earlier options already stored, so the caller
// must not use the settings then.
bool parse(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--first-frame") {
      settings.firstFrame = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    char* end = nullptr;
    double number = std::strtod(value, &end);
    // Trailing text such as "640px" leaves end on the "p" and is refused; an empty value parses as
    // 0 and fails the second test.
    if (*end != '\0' || number <= 0) return false;
    if (option == "--width") {
      settings.width = static_cast<int>(number);
    } else if (option == "--height") {
      settings.height = static_cast<int>(number);
    } else if (option == "--seconds") {
      settings.seconds = number;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: gaslaws_reference [--width W] [--height H] [--seconds S] "
                 "[--first-frame]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "gaslaws_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                       settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // Flags of 0 ask for no vertical sync, so the pacing comes from the sleep below. A failed window
  // skips this call, which lets one check report either error.
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "gaslaws_reference: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  constexpr double shortestFrame = 1.0 / 60;
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 end = SDL_GetPerformanceCounter() + static_cast<Uint64>(settings.seconds * ticks);
  const Uint64 begin = SDL_GetPerformanceCounter();
  long frames = 0;
  bool running = true;
  while (running) {
    Uint64 start = SDL_GetPerformanceCounter();
    SDL_Event event;
    // The queue is emptied each frame; after a quit the current frame is still presented and
    // counted.
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    ++frames;
    // Leaves before the sleep, so the printed time holds no idle wait.
    if (settings.firstFrame) break;
    Uint64 now = SDL_GetPerformanceCounter();
    // Tested after presenting, so even a tiny duration gives one frame.
    if (now >= end) break;
    double spent = static_cast<double>(now - start) / ticks;
    // A frame that took 4 ms sleeps 12 ms, the fraction of 12.67 being cut. A frame over 16.67 ms
    // sleeps not at all, and later frames don't catch up.
    if (spent < shortestFrame) SDL_Delay(static_cast<Uint32>((shortestFrame - spent) * 1000));
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer, &info);
  // The time counts from just before the loop, so creating the window and renderer is left out.
  std::printf("%ld frames in %.2f s, renderer %s\n", frames,
              static_cast<double>(SDL_GetPerformanceCounter() - begin) / ticks, info.name);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
