#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <string>

#include "backend/offscreen.h"
#include "backend/text_renderer.h"
#include "harness.h"

namespace {

// The most memory the process has held at once, in MiB.
double peakMebibytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Whether any pixel of the canvas's rightmost columns differs between two pictures.
bool differsAtTheRightEdge(const backend::Picture& a, const backend::Picture& b) {
  for (int y = 0; y < a.height; ++y)
    for (int x = a.width - 24; x < a.width; ++x)
      if (a.pixels[y * a.width + x] != b.pixels[y * b.width + x]) return true;
  return false;
}

}  // namespace

// A text line of a megabyte that does not wrap is laid out and rasterised only as far as the
// canvas shows it: drawn in a moment and in little memory, in a proportional and in a monospace
// font, whichever way it is aligned; a line that starts on the canvas still runs off its edge.
TEST(LongLines, AMegabyteLineDrawsInAMomentAndLittleMemory) {
  struct Case {
    engine::Font font;
    engine::Align align;
  };
  const Case cases[] = {
      {engine::Font::Sans, engine::Align::Start},
      {engine::Font::Sans, engine::Align::Center},
      {engine::Font::SansBold, engine::Align::End},
      {engine::Font::Mono, engine::Align::Start},
  };
  std::string line;
  while (line.size() < (std::size_t{1} << 20)) line += "Boyle's law, P·V = k; ";
  AppHarness app("Main Menu");
  app.run("frames 200");
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  canvas.draw(app.world());
  const backend::Picture plain = canvas.picture();
  engine::TextPart& text = *app.object("Subtitle").textPart();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.font) * 10 + static_cast<int>(c.align));
    text.font = c.font;
    text.align = c.align;
    text.setText(line);
    double before = peakMebibytes();
    auto start = std::chrono::steady_clock::now();
    canvas.draw(app.world());
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_LT(peakMebibytes() - before, 32.0);
    if (c.align == engine::Align::Start) {
      EXPECT_TRUE(differsAtTheRightEdge(canvas.picture(), plain));
    }
    text.setText("");
  }
}

// A run drawn as it comes (a graph's label is measured and written whole) is rasterised only as
// far as a little past the target's right edge, and not at all from beyond it; a run no wider
// than the target is rasterised whole, wherever it falls.
TEST(LongLines, TheTextRendererRasterisesOnlyWhatReachesItsTarget) {
  constexpr int width = 1920;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer) << SDL_GetError();
  {
    backend::TextRenderer text(renderer);
    auto run = [&](const std::string& value, float x) {
      engine::DrawText drawn;
      drawn.font = engine::Font::Sans;
      drawn.pixels = 30;
      drawn.text = value;
      drawn.x = x;
      drawn.width = text.width(drawn.font, drawn.pixels, value.substr(0, 1 << 16));
      drawn.height = text.height(drawn.font, drawn.pixels);
      return text.written(drawn);
    };
    std::string line;
    while (line.size() < (std::size_t{1} << 20)) line += "Charles' law: V/T = k; ";
    backend::TextRenderer::Written from100 = run(line, 100);
    ASSERT_TRUE(from100.pixels);
    EXPECT_GE(from100.pixels->w, width - 100);
    EXPECT_LE(from100.pixels->w, width - 100 + 256 + 64);
    EXPECT_FALSE(run(line, width + 10).pixels);
    std::string ordinary = "Charles' law: V/T = k";
    backend::TextRenderer::Written crossing = run(ordinary, width - 50);
    ASSERT_TRUE(crossing.pixels);
    EXPECT_EQ(crossing.pixels->w, run(ordinary, 0).pixels->w);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
