#include <benchmark/benchmark.h>

#include "app_fixture.h"
#include "engine/drawing.h"
#include "engine/text_layout.h"

namespace {

// Runs frames of a scene brought into a state by a script, `frames` at a time per iteration;
// `again` brings the state back between iterations, outside the timing.
void measureFrames(benchmark::State& state, const std::string& scene, const std::string& setUp,
                   const std::string& again, int frames) {
  BenchApp app(scene);
  app.run(setUp);
  for (auto _ : state) {
    if (!again.empty()) {
      state.PauseTiming();
      app.run(again);
      state.ResumeTiming();
    }
    for (int i = 0; i < frames; ++i) app.world().frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["per_frame_us"] = benchmark::Counter(
      static_cast<double>(state.iterations() * frames),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

}  // namespace

// A page typing while the whole worked solution is typed beside it.
static void SyringeTypingWithSolution(benchmark::State& state) {
  measureFrames(state, "Syringe Selected", "frames 2\ntap \"Skip Lesson\"\nframes 1",
                "tap \"Reset Button\"\ntap \"Set Initial\"\nframes 60\nslide \"Slider\" 1\n"
                "slide \"Slider\" 3\ntap \"Get Final\"",
                60);
}
BENCHMARK(SyringeTypingWithSolution)->Unit(benchmark::kMicrosecond);

// The ball heating, with a growth step pending for every frame of the last 1.6 s.
static void BallHeatingWithPendingSteps(benchmark::State& state) {
  measureFrames(state, "Ball Selected",
                "frames 2\ntap \"Skip Lesson\"\nframes 1\ntap \"Candle\"\nframes 120", "", 60);
}
BENCHMARK(BallHeatingWithPendingSteps)->Unit(benchmark::kMicrosecond);

// The cooker boiling on high with full steam and its sounds.
static void CookerBoilingWithFullSteam(benchmark::State& state) {
  measureFrames(state, "Pressure Cooker Selected",
                "frames 2\ntap \"Skip Lesson\"\nframes 40\ntap \"Switcher\"\nframes 40\n"
                "tap \"Switcher\"\nframes 40\ntap \"Switcher\"\nframes 900",
                "", 60);
}
BENCHMARK(CookerBoilingWithFullSteam)->Unit(benchmark::kMicrosecond);

// The can spraying with its trigger held, refilled between iterations.
static void CanSpraying(benchmark::State& state) {
  measureFrames(state, "Spray Paint Selected", "frames 2\ntap \"Skip Lesson\"\nframes 1",
                "tap \"Reset Button\"\nframes 1\ntap \"Trigger\"", 60);
}
BENCHMARK(CanSpraying)->Unit(benchmark::kMicrosecond);

static void MainMenuIdle(benchmark::State& state) {
  measureFrames(state, "Main Menu", "frames 2", "", 60);
}
BENCHMARK(MainMenuIdle)->Unit(benchmark::kMicrosecond);

// Replacing the scene with a lesson: build its objects, construct its components, start them.
static void SceneLoad(benchmark::State& state) {
  BenchApp app("Syringe Selected");
  app.run("frames 1");
  for (auto _ : state) {
    app.world().replaceScene("Ball Selected");
    app.world().frame(1.0f / 60);
  }
}
BENCHMARK(SceneLoad)->Unit(benchmark::kMicrosecond);

// Laying out the longest solution line: line breaks, tab stops, runs.
static void SolutionTextLayout(benchmark::State& state) {
  const std::string text =
      "( 3.00 atm )( 3.00 ml )     =     ( P₂ )( 4.00 ml )\n\n"
      "( 3.00 atm )( 3.00 ml )          ( P₂ )( 4.00 ml )\n"
      "          4.00 ml                    4.00 ml\n\nP₂ = 2.25 atm\n\n\t\t\t\t\t\t\t\t\t\t────";
  engine::LayoutRules rules{0, 4.2f * 15.6f};
  engine::Measure mono = [](std::string_view run) {
    float characters = 0;
    for (unsigned char c : run) characters += (c & 0xC0) != 0x80;
    return characters * 15.6f;
  };
  for (auto _ : state) benchmark::DoNotOptimize(engine::layOutText(text, rules, mono));
}
BENCHMARK(SolutionTextLayout)->Unit(benchmark::kMicrosecond);

// The draw list of a frame of the syringe scene with its solution written and its particles
// moving, as every backend asks for it each frame; the fonts are measured by a stand-in, so
// that only the engine's share is timed.
static void SyringeDrawList(benchmark::State& state) {
  struct Metrics final : engine::FontMetrics {
    float width(engine::Font, int pixels, std::string_view text) override {
      return 0.55f * static_cast<float>(pixels) * static_cast<float>(text.size());
    }
    float height(engine::Font, int pixels) override { return 1.2f * static_cast<float>(pixels); }
    float digitAdvance(engine::Font, int pixels) override {
      return 0.6f * static_cast<float>(pixels);
    }
    float cellRatio(engine::Font font) override { return font == engine::Font::Mono ? 0.6f : 0; }
  };
  BenchApp app("Syringe Selected");
  app.run(
      "frames 2\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\n"
      "slide \"Slider\" 3\ntap \"Get Final\"\nframes 600");
  Metrics metrics;
  engine::Drawing drawing(metrics);
  std::size_t commands = 0;
  for (auto _ : state) {
    commands = drawing.draw(app.world(), nullptr, 1920, 1080).size();
    benchmark::DoNotOptimize(commands);
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(SyringeDrawList)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
