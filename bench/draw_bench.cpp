#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app_fixture.h"
#include "backend/offscreen.h"
#include "shell/scene_management.h"

// Drawing a frame, 1920×1080 with SDL's software renderer, in the heaviest states of each scene.
// Only the drawing is timed (manual time); the frame of logic before each drawn frame is not.
// per_frame_ms is the drawing time of one frame.

namespace {

constexpr float frameSeconds = 1.0f / 60;
// A visit of the loading scene lasts about 4 s; more than this many frames means it is stuck.
constexpr int longestVisit = 1200;

double timedDraw(backend::OffscreenCanvas& canvas, const engine::World& world) {
  auto start = std::chrono::steady_clock::now();
  canvas.draw(world);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// As the window draws: only what changed since the frame before.
double timedChanges(backend::OffscreenCanvas& canvas, const engine::World& world) {
  auto start = std::chrono::steady_clock::now();
  canvas.drawChanges(world);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reportPerFrame(benchmark::State& state, double seconds, long frames) {
  if (frames > 0) state.counters["per_frame_ms"] = 1000 * seconds / static_cast<double>(frames);
}

bool usable(benchmark::State& state, const backend::OffscreenCanvas& canvas) {
  if (canvas.problem()) state.SkipWithError(canvas.problem()->c_str());
  return !canvas.problem();
}

// The times of drawn frames, whole and as the window draws them, over all iterations.
struct FrameTimes {
  double total = 0, changes = 0, longest = 0, longestChange = 0;
  long drawn = 0;

  // Runs `frames` frames, each drawn whole by `canvas` and as the window draws it by `window`,
  // and sets the iteration's time; between frames the window's pictures prepared in the
  // background are awaited (untimed), as the window's frames leave them the rest of their
  // 16.7 ms.
  void run(benchmark::State& state, BenchApp& app, backend::OffscreenCanvas& canvas,
           backend::OffscreenCanvas& window, int frames) {
    double seconds = 0;
    for (int i = 0; i < frames; ++i) {
      app.world().frame(frameSeconds);
      double whole = timedDraw(canvas, app.world());
      double changed = timedChanges(window, app.world());
      window.awaitPictures();
      seconds += whole;
      changes += changed;
      longest = std::max(longest, whole);
      longestChange = std::max(longestChange, changed);
    }
    state.SetIterationTime(seconds);
    total += seconds;
    drawn += frames;
  }

  void report(benchmark::State& state) const {
    reportPerFrame(state, total, drawn);
    if (drawn == 0) return;
    state.counters["max_frame_ms"] = 1000 * longest;
    state.counters["window_frame_ms"] = 1000 * changes / static_cast<double>(drawn);
    state.counters["window_max_ms"] = 1000 * longestChange;
  }
};

// Each iteration: `again` (not timed) brings the state back, then `frames` frames are run and
// each is drawn, whole (per_frame_ms, the longest in max_frame_ms) and as the window draws it,
// only what changed (window_frame_ms, window_max_ms). One untimed pass first rasterises every
// picture the frames show, as the window's preparation does before they are shown.
void measureDrawing(benchmark::State& state, BenchApp& app, const std::function<void()>& again,
                    int frames) {
  backend::OffscreenCanvas canvas(app.resources()), window(app.resources());
  if (!usable(state, canvas)) return;
  canvas.draw(app.world());
  window.drawChanges(app.world());
  if (again) {
    again();
    for (int i = 0; i < frames; ++i) {
      app.world().frame(frameSeconds);
      canvas.draw(app.world());
      window.draw(app.world());
    }
  }
  FrameTimes times;
  for (auto _ : state) {
    if (again) again();
    times.run(state, app, canvas, window, frames);
  }
  times.report(state);
}

void measureScript(benchmark::State& state, const std::string& scene, const std::string& setUp,
                   const std::string& again, int frames) {
  BenchApp app(scene);
  app.run(setUp);
  measureDrawing(
      state, app, again.empty() ? std::function<void()>() : [&] { app.run(again); }, frames);
}

// The first frames after the scene is loaded, all different while it fades in.
void measureFadeIn(benchmark::State& state, const std::string& scene) {
  BenchApp app(scene);
  app.run("frames 60");
  measureDrawing(
      state, app, [&] { app.world().replaceScene(scene); }, 30);
}

// Starts a visit of the loading scene on its way to `lesson`.
void visitLoadingScene(BenchApp& app, const std::string& lesson) {
  SceneManagement::scenename = lesson;
  app.run("load \"Loading Scene\"");
}

// Runs frames until `done`, `each` after every one; false if it never came.
bool framesUntil(BenchApp& app, const std::function<bool()>& done,
                 const std::function<void()>& each = {}) {
  for (int i = 0; i < longestVisit; ++i) {
    if (done()) return true;
    app.world().frame(frameSeconds);
    if (each) each();
  }
  return done();
}

// The first frame of `lesson` just after it replaced the loading scene, drawn by a canvas that has
// not drawn the lesson's pictures yet: `afterLoading` draws every frame of the loading scene
// first with the same canvas, as the window does; otherwise the canvas is fresh.
void measureFirstLessonFrame(benchmark::State& state, const std::string& lesson,
                             bool afterLoading) {
  BenchApp app("Main Menu", "silent");
  app.run("frames 60");
  double total = 0;
  long drawn = 0;
  for (auto _ : state) {
    backend::OffscreenCanvas canvas(app.resources());
    if (!usable(state, canvas)) return;
    visitLoadingScene(app, lesson);
    auto arrived = [&] { return app.world().activeSceneName() == lesson; };
    bool came = afterLoading ? framesUntil(app, arrived, [&] { canvas.draw(app.world()); })
                             : framesUntil(app, arrived);
    if (!came) {
      state.SkipWithError("the lesson never replaced the loading scene");
      return;
    }
    double seconds = timedDraw(canvas, app.world());
    state.SetIterationTime(seconds);
    total += seconds;
    ++drawn;
  }
  reportPerFrame(state, total, drawn);
}

// A panel's first opening in a session: each iteration `close` (not timed), then canvases that
// have drawn only the scene as it stands, then `open`, and its `frames` frames timed as
// measureDrawing times them. They have prepared what the scene may show, as a window does while
// the scene shows, and nothing else.
void measureFirstOpening(benchmark::State& state, BenchApp& app, const std::string& close,
                         const std::string& open, int frames) {
  FrameTimes times;
  for (auto _ : state) {
    app.run(close);
    backend::OffscreenCanvas canvas(app.resources()), window(app.resources());
    if (!usable(state, canvas)) return;
    canvas.draw(app.world());
    window.drawChanges(app.world());
    // What the window prepares while the scene shows, in the time before the learner opens it.
    for (backend::OffscreenCanvas* each : {&canvas, &window}) {
      each->prepareStandby(app.world());
      each->awaitPictures();
    }
    app.run(open);
    times.run(state, app, canvas, window, frames);
  }
  times.report(state);
}

// Each lesson in the free mode with its worked solution typed out in full.
const std::string syringeSolved =
    "frames 2\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\n"
    "slide \"Slider\" 3\ntap \"Get Final\"\nframes 600";
const std::string ballSolved =
    "frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\ntap \"Candle\"\n"
    "frames 200\ntap \"Get Final\"\nframes 600";
const std::string balloonSolved =
    "frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\n"
    "slide \"Thermo Slider\" 5\nframes 1\ntap \"Get Final\"\nframes 600";
// Boiling on high at 120 ºC with full steam.
const std::string cookerSolved =
    "frames 1\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\ntap \"Switcher\"\n"
    "frames 40\ntap \"Switcher\"\nframes 40\ntap \"Switcher\"\nframes 900\ntap \"Get Final\"\n"
    "frames 400";
const std::string canSolved =
    "frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\ntap \"Trigger\"\n"
    "frames 80\ntap \"Get Final\"\nframes 400";

}  // namespace

static void DrawMainMenuFadeIn(benchmark::State& state) { measureFadeIn(state, "Main Menu"); }
BENCHMARK(DrawMainMenuFadeIn)->UseManualTime()->Unit(benchmark::kMillisecond);

static void DrawMainMenuIdle(benchmark::State& state) {
  measureScript(state, "Main Menu", "frames 120", "", 60);
}
BENCHMARK(DrawMainMenuIdle)->UseManualTime()->Unit(benchmark::kMillisecond);

static void DrawSelectScientistFadeIn(benchmark::State& state) {
  measureFadeIn(state, "Select Scientist");
}
BENCHMARK(DrawSelectScientistFadeIn)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first page typing, a character a frame, from the load of the scene.
static void DrawLessonTyping(benchmark::State& state, const char* lesson) {
  BenchApp app(lesson);
  measureDrawing(
      state, app, [&] { app.world().replaceScene(lesson); }, 120);
}
BENCHMARK_CAPTURE(DrawLessonTyping, Syringe, "Syringe Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonTyping, Ball, "Ball Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonTyping, AirBalloon, "Air Balloon Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonTyping, PressureCooker, "Pressure Cooker Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonTyping, SprayCan, "Spray Paint Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The solution written and the effects running: particles, steam.
static void DrawLessonSolved(benchmark::State& state, const char* lesson,
                             const std::string* setUp) {
  measureScript(state, lesson, *setUp, "", 60);
}
BENCHMARK_CAPTURE(DrawLessonSolved, Syringe, "Syringe Selected", &syringeSolved)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonSolved, Ball, "Ball Selected", &ballSolved)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonSolved, AirBalloon, "Air Balloon Selected", &balloonSolved)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonSolved, PressureCooker, "Pressure Cooker Selected", &cookerSolved)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonSolved, SprayCan, "Spray Paint Selected", &canSolved)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The candle heating the ball, which grows; the solved ball has stopped heating.
static void DrawBallHeating(benchmark::State& state) {
  measureScript(state, "Ball Selected",
                "frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\n"
                "tap \"Candle\"\nframes 120",
                "", 60);
}
BENCHMARK(DrawBallHeating)->UseManualTime()->Unit(benchmark::kMillisecond);

// The can spraying with its trigger held, refilled between iterations.
static void DrawSprayCanSpraying(benchmark::State& state) {
  measureScript(state, "Spray Paint Selected",
                "frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60\n"
                "tap \"Trigger\"\nframes 20",
                "tap \"Reset Button\"\nframes 1\ntap \"Set Initial\"\nframes 60\ntap \"Trigger\"\n"
                "frames 20",
                60);
}
BENCHMARK(DrawSprayCanSpraying)->UseManualTime()->Unit(benchmark::kMillisecond);

// The options panel open over the solved syringe lesson, the whole screen dimmed behind it.
static void DrawOptionsOverLesson(benchmark::State& state) {
  measureScript(state, "Syringe Selected", syringeSolved + "\ntap \"Settings Button\"\nframes 30",
                "", 60);
}
BENCHMARK(DrawOptionsOverLesson)->UseManualTime()->Unit(benchmark::kMillisecond);

// The options panel easing in over the solved syringe lesson, closed again between iterations.
static void DrawOptionsOpening(benchmark::State& state) {
  measureScript(state, "Syringe Selected", syringeSolved + "\ntap \"Settings Button\"",
                "tap \"Options Close\"\nframes 30\ntap \"Settings Button\"", 30);
}
BENCHMARK(DrawOptionsOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

// The notebook easing in over the syringe lesson, three trials in its table and the selected
// one's graph: its dim, its panel, the table and the graph's lines drawn while it moves.
// Three trials of the syringe in the free mode.
const std::string notebookTrials = [] {
  std::string trials = "frames 3\ntap \"Skip Lesson\"\nframes 2";
  for (int k = 0; k < 3; ++k)
    trials += "\ntap \"Reset Button\"\nframes 2\nslide \"Slider\" " + std::to_string(1 + k) +
              "\nframes 1\ntap \"Set Initial\"\nframes 2\nslide \"Slider\" " +
              std::to_string(4 - k) + "\nframes 1\ntap \"Get Final\"\nframes 400";
  return trials;
}();

static void DrawNotebookOpening(benchmark::State& state) {
  measureScript(state, "Syringe Selected", notebookTrials + "\ntap \"Notebook Button\"",
                "tap \"Notebook Close\"\nframes 30\ntap \"Notebook Button\"", 30);
}
BENCHMARK(DrawNotebookOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same two panels opening for the first time in a session.
static void DrawOptionsFirstOpening(benchmark::State& state) {
  BenchApp app("Syringe Selected");
  app.run(syringeSolved);
  measureFirstOpening(state, app, "frames 30", "tap \"Settings Button\"", 30);
}
BENCHMARK(DrawOptionsFirstOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

static void DrawNotebookFirstOpening(benchmark::State& state) {
  BenchApp app("Syringe Selected");
  app.run(notebookTrials);
  measureFirstOpening(state, app, "tap \"Notebook Close\"\nframes 30", "tap \"Notebook Button\"",
                      30);
}
BENCHMARK(DrawNotebookFirstOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

// The loading scene with the advertisement card over it, a second after the card came.
static void DrawLoadingSceneWithAdCard(benchmark::State& state) {
  BenchApp app("Main Menu", "fill");
  app.run("frames 60");
  bool shown = true;
  auto showCard = [&] {
    if (app.world().overlay()) app.run("ad close\nframes 1");
    visitLoadingScene(app, "Syringe Selected");
    shown = framesUntil(app, [&] { return app.world().overlay() != nullptr; });
  };
  showCard();
  if (!shown) {
    state.SkipWithError("the card never showed");
    return;
  }
  measureDrawing(state, app, showCard, 60);
}
BENCHMARK(DrawLoadingSceneWithAdCard)->UseManualTime()->Unit(benchmark::kMillisecond);

static void DrawLessonFirstFrame(benchmark::State& state, const char* lesson, bool afterLoading) {
  measureFirstLessonFrame(state, lesson, afterLoading);
}
BENCHMARK_CAPTURE(DrawLessonFirstFrame, SyringeFreshCanvas, "Syringe Selected", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, BallFreshCanvas, "Ball Selected", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, AirBalloonFreshCanvas, "Air Balloon Selected", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, PressureCookerFreshCanvas, "Pressure Cooker Selected",
                  false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, SprayCanFreshCanvas, "Spray Paint Selected", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, SyringeAfterLoadingScene, "Syringe Selected", true)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, BallAfterLoadingScene, "Ball Selected", true)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, AirBalloonAfterLoadingScene, "Air Balloon Selected", true)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, PressureCookerAfterLoadingScene, "Pressure Cooker Selected",
                  true)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawLessonFirstFrame, SprayCanAfterLoadingScene, "Spray Paint Selected", true)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// What the window does once when a scene appears: the scene drawn with every object at rest,
// hidden ones too, and its pictures not yet made handed to the workers (their making, in the
// background, is not timed).
static void DrawStandby(benchmark::State& state, const char* scene) {
  BenchApp app(scene, "silent");
  app.run("frames 60");
  double total = 0;
  long drawn = 0;
  for (auto _ : state) {
    backend::OffscreenCanvas canvas(app.resources());
    if (!usable(state, canvas)) return;
    auto start = std::chrono::steady_clock::now();
    canvas.prepareStandby(app.world());
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
    ++drawn;
    canvas.awaitPictures();
  }
  reportPerFrame(state, total, drawn);
}
BENCHMARK_CAPTURE(DrawStandby, MainMenu, "Main Menu")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawStandby, Syringe, "Syringe Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawStandby, PressureCooker, "Pressure Cooker Selected")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The main menu's subtitle replaced by a new line of a megabyte that does not wrap, drawn whole
// each time (its layout and its letters made anew); peak_mib is the most memory the process held.
static void DrawMegabyteLine(benchmark::State& state) {
  BenchApp app("Main Menu");
  app.run("frames 200");
  backend::OffscreenCanvas canvas{app.resources()};
  if (!usable(state, canvas)) return;
  engine::TextPart& text = *app.world().lookup("Canvas/Subtitle")->textPart();
  std::string line;
  while (line.size() < (std::size_t{1} << 20)) line += "Boyle's law, P·V = k; ";
  char first = 'A';
  for (auto _ : state) {
    line[0] = first = first == 'Z' ? 'A' : static_cast<char>(first + 1);
    text.setText(line);
    state.SetIterationTime(timedDraw(canvas, app.world()));
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_mib"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(DrawMegabyteLine)->UseManualTime()->Unit(benchmark::kMillisecond);
