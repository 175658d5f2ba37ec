#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/offscreen.h"
#include "harness.h"

namespace {

// Drawing only what changed, and of it only what is not hidden, must leave the same pixels as
// drawing every frame whole, command by command: each frame of a run is drawn both ways, on two
// canvases, and compared.
struct Redraw {
  const char* scene;
  // Driver lines; every frame of each `frames N` is compared.
  std::vector<std::string> steps;
  // The most of the canvas that a frame draws again, on average; the backdrop that scrolls
  // behind the menus changes every pixel whenever it moves by one.
  double atMostDrawn = 0.5;
};

class RedrawOnlyWhatChanged : public ::testing::TestWithParam<Redraw> {};

// The share of the canvas that a frame drew again.
double shareOf(const engine::Damage& damage, int width, int height) {
  if (damage.whole) return 1;
  double area = 0;
  for (const engine::PixelRect& rect : damage.rects) area += double(rect.w) * rect.h;
  return area / (double(width) * height);
}

}  // namespace

TEST_P(RedrawOnlyWhatChanged, LeavesThePixelsOfAWholeFrame) {
  const Redraw& run = GetParam();
  // Half size, where every picture is scaled and every edge falls between canvas pixels.
  const int width = 960, height = 540;
  AppHarness app(run.scene);
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas whole{resources, width, height}, changes{resources, width, height};
  ASSERT_FALSE(whole.problem()) << *whole.problem();
  whole.skipHidden(false);
  int frames = 0, partial = 0;
  double drawn = 0;
  for (const std::string& step : run.steps) {
    int count = step.rfind("frames ", 0) == 0 ? std::stoi(step.substr(7)) : 0;
    if (count == 0) app.run(step);
    for (int k = 0; k < count; ++k) {
      app.run("frames 1");
      whole.draw(app.world());
      engine::Damage damage = changes.drawChanges(app.world());
      ++frames;
      partial += !damage.whole;
      drawn += shareOf(damage, width, height);
      backend::Picture expected = whole.picture(), got = changes.picture();
      ASSERT_EQ(got.pixels, expected.pixels)
          << run.scene << ": frame " << frames << " after \"" << step << "\" differs";
    }
  }
  EXPECT_LE(drawn / frames, run.atMostDrawn)
      << run.scene << ": " << partial << " of " << frames << " frames drawn in part";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RedrawOnlyWhatChanged,
    ::testing::Values(
        Redraw{"Main Menu", {"frames 60", "tap \"Settings Button\"", "frames 20"}, 1},
        Redraw{"Select Scientist", {"frames 40"}, 1},
        Redraw{"Syringe Selected",
               {"frames 40", "tap \"Skip Lesson\"", "frames 5", "tap \"Set Initial\"", "frames 20",
                "slide \"Slider\" 3", "tap \"Get Final\"", "frames 60"}},
        Redraw{"Ball Selected",
               {"frames 2", "tap \"Skip Lesson\"", "frames 2", "tap \"Candle\"", "frames 40"}},
        Redraw{"Spray Paint Selected",
               {"frames 2", "tap \"Skip Lesson\"", "frames 2", "tap \"Trigger\"", "frames 30"}},
        Redraw{"Pressure Cooker Selected",
               {"frames 2", "tap \"Skip Lesson\"", "frames 40", "tap \"Switcher\"", "frames 40",
                "tap \"Settings Button\"", "frames 30"}},
        Redraw{"Air Balloon Selected",
               {"frames 2", "tap \"Skip Lesson\"", "frames 2", "slide \"Thermo Slider\" 3",
                "frames 20"}},
        Redraw{"Loading Scene", {"frames 40", "wait 1.5", "frames 20"}, 1}),
    [](const ::testing::TestParamInfo<Redraw>& info) {
      std::string name;
      for (char c : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });
