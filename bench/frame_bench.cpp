#include <benchmark/benchmark.h>

#include "app_fixture.h"

// One frame of the syringe lesson while a page types and the whole solution chain runs beside it.
static void SyringeTypingWithSolution(benchmark::State& state) {
  BenchApp app("Syringe Selected");
  app.run("tap \"Skip Lesson\"\nframes 1");
  for (auto _ : state) {
    state.PauseTiming();
    app.run(
        "tap \"Reset Button\"\ntap \"Set Initial\"\nframes 60\nslide \"Slider\" 1\nslide "
        "\"Slider\" 3\ntap \"Get Final\"");
    state.ResumeTiming();
    for (int i = 0; i < 60; ++i) app.world().frame(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(SyringeTypingWithSolution)->Unit(benchmark::kMicrosecond);

// Replacing the scene: parse (cached after the first), build, construct components.
static void SceneLoad(benchmark::State& state) {
  BenchApp app("Syringe Selected");
  for (auto _ : state) {
    app.world().replaceScene("Syringe Selected");
    app.world().frame(1.0f / 60);
  }
}
BENCHMARK(SceneLoad)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
