// The app in the browser: the same session, scenes and driver as on the desktop, drawn on the
// page's canvas. The page starts it with the command line's options from its address; with
// --driver it runs no frames of its own and the page drives it a line at a time, as the headless
// driver is driven. A hidden page runs no frames and plays no sound.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/data_check.h"
#include "app/driver.h"
#include "app/notebook_keeper.h"
#include "app/options.h"
#include "app/page_options.h"
#include "app/report.h"
#include "app/session.h"
#include "engine/keyboard.h"
#include "engine/observer.h"
#include "engine/pointer.h"
#include "engine/printable.h"
#include "engine/viewport.h"
#include "web/browser.h"
#include "web/canvas.h"
#include "web/page_storage.h"
#include "web/sound.h"

namespace {

// The lessons type a character a frame, so frames come at most 60 times a second whatever the
// screen's refresh; after a stall a frame counts no more than a twentieth of a second.
constexpr double shortestFrame = 1.0 / 60;
constexpr double longestFrame = 1.0 / 20;
// A display refreshing at exactly 60 Hz delivers its frames a hair early or late.
constexpr double frameSlack = 0.002;
// After this many frames in a row that changed nothing on the canvas, frames come from a timer
// at the same rate instead of the browser's animation frames, whose own work for each frame
// costs a still page more than the app's frame does. After a second of stillness the timer slows
// to the longest frame the clock counts whole, so a page left to be read costs a third as much and
// what a timed step starts shows at most that late. The first frame that draws, or any input,
// goes back to the browser's animation frames.
constexpr int quietFrames = 10;
constexpr int restingFrames = 60;
constexpr int timerMilliseconds = 16;
constexpr int restingMilliseconds = 50;
static_assert(restingMilliseconds <= 1000 * longestFrame);

// The app's links, handed to the page: its own pages (the teacher notes) are files of the site,
// named relative to the page.
class LinkOpener final : public engine::Observer {
 public:
  explicit LinkOpener(engine::World& world) : world_(world) { world_.addObserver(*this); }
  ~LinkOpener() override { world_.removeObserver(*this); }
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  void openUrl(const std::string& url) override { gaslaws_open_url(url.c_str()); }

 private:
  engine::World& world_;
};

class WebApp;
WebApp* app = nullptr;  // the one app of the page, which the page's calls reach

class WebApp {
 public:
  WebApp(const Options& options, bool driven, bool keep)
      : session_({"/data", options.seed.value_or(driven ? 1u : std::random_device{}()), options.ads,
                  options.adDelay, /*threads=*/false}),
        world_(session_.world()),
        report_(world_, out_),
        driver_(world_, report_, 1.0f / static_cast<float>(options.fps), session_.driverHooks()),
        canvas_(session_.resources()),
        pointer_(world_),
        driven_(driven) {
    followPage();
    // A driven page's lines load scenes within one call, with no time between for the browser
    // to decode what they show: it has every picture decoded before its first frame.
    if (driven_) canvas_.handOverAll();
    expectLaterSounds();
    // A driven page only reports what it would open, as the headless driver does.
    if (!driven_) {
      sound_ = std::make_unique<web::Sound>(world_, session_.resources());
      links_ = std::make_unique<LinkOpener>(world_);
    }
    if (keep) keepNotebook();
    // After the kept settings: the address turns classroom mode on whatever was kept.
    if (options.classroom) world_.setClassroom(true);
    // A page has no folder of its own: a saved table is offered as a download.
    world_.saver = [](std::string_view name, std::string_view contents) {
      std::string file(name);
      if (gaslaws_download(file.c_str(), contents.data(), static_cast<int>(contents.size())))
        return platform::SaveOutcome{file + " (a download of the browser)", ""};
      return platform::SaveOutcome{
          "", "The browser did not let the table be downloaded as " + file + "."};
    };
  }

  bool sceneExists(const std::string& scene) const { return world_.sceneExists(scene); }

  // What the kept notebook had to say before the app started: a damaged one set aside.
  std::vector<std::string> takeKeptNotices() { return std::exchange(keptNotices_, {}); }

  // Why the app cannot start: the first scene refused, or damaged data anywhere. The page has
  // checked every file against files.json already, so on a learner's page the rest of the data
  // is checked only after the first frame, which need not wait for it; a driven page checks it
  // first, as the desktop's driver does.
  std::optional<std::string> start(const std::string& scene) {
    if (driven_) {
      if (auto problems = dataProblems()) return problems;
    }
    return world_.replaceScene(scene);
  }

  // What the line printed, as the headless driver prints it; the first answer also holds what
  // the start printed (the first scene's event).
  // A line longer than the desktop's driver reads is refused by its number, as there, without
  // being copied into the app: `line` is null then.
  std::string drive(const char* line, std::size_t length) {
    ++lines_;
    if (!line || length > maxScriptLine)
      return "gaslaws: line " + std::to_string(lines_) + ": longer than " +
             std::to_string(maxScriptLine) + " bytes";
    followPage();
    Driver::Result result = driver_.run(std::string_view(line, length));
    if (result.malformed) return "gaslaws: " + *result.malformed;
    draw(redrawDue());
    std::string printed = out_.str();
    out_.str("");
    return printed;
  }

  // A file that the page loaded after the first frame is in the file system now.
  void arrived(const std::filesystem::path& file) {
    engine::ResourceStore& resources = session_.resources();
    if (!resources.soundExpected(file)) return;
    if (!resources.soundArrived(file))
      std::fprintf(stderr, "gaslaws: %s: a sound whose header cannot be read\n", file.c_str());
    if (sound_)
      sound_->arrived(
          std::filesystem::relative(file, resources.root()).replace_extension().generic_string());
  }

  std::string state() { return stateOf(world_, session_.driverHooks().pendingScene()).dump(); }

  void pointer(int kind, float x, float y) {
    if (driven_) return;  // a driven page takes its input from the driver alone
    followStillness(true);
    engine::Viewport viewport = engine::Viewport::fit(canvasWidth(), canvasHeight());
    pointer_.setPixelSize(1 / viewport.scale);
    platform::Vector2 at = viewport.toCanvas(x, y);
    switch (kind) {
      case 0: pointer_.press(at); break;
      case 1: pointer_.move(at); break;
      case 2: pointer_.release(at); break;
      case 4: pointer_.hover(at); break;
      case 5: pointer_.leave(); break;
      default: pointer_.cancel(); break;
    }
  }

  // A page key by the driver's name of it; a repeat comes from a key held down.
  void key(const std::string& name, bool down, bool repeat) {
    if (driven_) return;
    std::optional<engine::Key> key = engine::keyNamed(name);
    if (!key) return;
    followStillness(true);
    if (down) {
      world_.keyboard().press(*key, repeat);
    } else {
      world_.keyboard().release(*key);
    }
  }

  // The page hidden (another tab, another app in front) or shown again. Hidden, no frame runs;
  // shown, the clock goes on from where it stood, so that a lesson's timed steps resume as they
  // were instead of catching up on the time away.
  void shown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (!looping_) return;
    if (shown) {
      last_ = now() - shortestFrame;
      emscripten_resume_main_loop();
    } else {
      emscripten_pause_main_loop();
    }
  }

  // Frames are asked of the browser from now on, unless the page is hidden already.
  void loop() {
    looping_ = true;
    emscripten_set_main_loop([] { app->step(); }, 0, false);
    if (!shown_) emscripten_pause_main_loop();
  }

  // One turn of the page's animation frame.
  void step() {
    if (!firstDrawn_) {
      // The first frame waits until every picture it shows, or its panels may show, has been
      // decoded by the browser.
      canvas_.prepare(world_, canvasWidth(), canvasHeight());
      draw(true);
      if (!gaslaws_pictures_ready()) return;
      draw(true);
      firstDrawn_ = true;
      last_ = now();
      gaslaws_notify(driven_ ? "gaslawsReady" : "gaslawsFirstFrame", nullptr);
      if (!driven_) gaslaws_notify("gaslawsReady", nullptr);
      return;
    }
    if (!driven_ && !dataChecked_) {
      dataChecked_ = true;
      if (auto problems = dataProblems()) {
        emscripten_cancel_main_loop();
        gaslaws_notify("gaslawsFailed", problems->c_str());
        return;
      }
    }
    if (driven_) {
      if (redrawDue()) draw(true);
      return;
    }
    double time = now();
    if (time - last_ < shortestFrame - frameSlack) {
      if (redrawDue()) draw(true);
      return;
    }
    auto seconds = static_cast<float>(std::min(time - last_, longestFrame));
    last_ = time;
    followPage();
    world_.frame(seconds);
    if (sound_) sound_->update();
    bool drew = draw(redrawDue());
    canvas_.prepare(world_, drawnWidth_, drawnHeight_);
    followStillness(drew);
  }

  // The frame shown drawn again whole, command by command, for a driven page's tests to hold it
  // to what the damage drew.
  void redrawWhole() {
    if (!driven_) return;
    canvas_.skipHidden(false);
    draw(true);
    canvas_.skipHidden(true);
  }

 private:
  static double now() { return emscripten_get_now() / 1000; }
  // The fonts and the pages beside the app (the teacher notes) are the site's own, loaded and
  // checked by the browser against files.json.
  std::optional<std::string> dataProblems() {
    auto problems = checkShippedData(session_, {}, std::nullopt);
    if (problems.empty()) return std::nullopt;
    return problemReport(problems);
  }
  // A page has no store and no way to quit (its tab is the browser's) and is taken to be
  // touched; whether the learner asks for less motion can change while it runs.
  void followPage() {
    world_.setSurroundings({.canQuit = false,
                            .opensStore = false,
                            .reducedMotion = gaslaws_reduced_motion() != 0,
                            .touchScreen = true});
  }
  // The sounds that the page loads after the first frame, so that the first scene neither waits
  // for them nor is refused for lacking them.
  void expectLaterSounds() {
    char* listed = gaslaws_later_files();
    std::istringstream lines(listed);
    std::free(listed);
    for (std::string file; std::getline(lines, file);)
      if (!file.empty()) session_.resources().expectSound(file);
  }
  static int canvasWidth() { return gaslaws_canvas_width(); }
  static int canvasHeight() { return gaslaws_canvas_height(); }
  bool draw(bool whole) {
    drawnWidth_ = canvasWidth();
    drawnHeight_ = canvasHeight();
    return canvas_.draw(world_, pointer_.look(), drawnWidth_, drawnHeight_, whole);
  }
  // The clock is the page's either way: a frame's time is the time since the last one.
  void followStillness(bool drew) {
    quiet_ = drew ? 0 : quiet_ + 1;
    int milliseconds = 0;  // the browser's animation frames
    if (quiet_ >= restingFrames) {
      milliseconds = restingMilliseconds;
    } else if (quiet_ >= quietFrames) {
      milliseconds = timerMilliseconds;
    }
    if (milliseconds == timerSet_) return;
    timerSet_ = milliseconds;
    if (milliseconds > 0) {
      emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, milliseconds);
    } else {
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
  }
  // The picture is drawn again whole when a picture has been decoded since, when the canvas lost
  // its context, or when the page resized the canvas, which clears it.
  bool redrawDue() {
    bool decoded = gaslaws_redraw_wanted();
    return decoded || canvasWidth() != drawnWidth_ || canvasHeight() != drawnHeight_;
  }

  // The notebook is kept in the page's storage; what the keeper says before the first frame
  // joins the page's other notices, and later over the page at once.
  void keepNotebook() {
    storage_ = std::make_unique<web::PageStorage>();
    keeper_ = std::make_unique<NotebookKeeper>(world_, *storage_, [this](const std::string& said) {
      if (app) {
        gaslaws_notice(said.c_str());
      } else {
        keptNotices_.push_back(said);
      }
    });
  }

  Session session_;
  engine::World& world_;
  std::ostringstream out_;
  Report report_;
  Driver driver_;
  web::Canvas canvas_;
  engine::Pointer pointer_;
  std::unique_ptr<web::Sound> sound_;
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<web::PageStorage> storage_;
  std::unique_ptr<NotebookKeeper> keeper_;
  std::vector<std::string> keptNotices_;
  bool driven_;
  bool shown_ = gaslaws_page_shown() != 0;
  bool looping_ = false;
  int lines_ = 0;  // driven so far, to name a refused one
  bool firstDrawn_ = false;
  bool dataChecked_ = false;
  int drawnWidth_ = 0;
  int drawnHeight_ = 0;
  double last_ = 0;
  int quiet_ = 0;     // frames in a row that drew nothing
  int timerSet_ = 0;  // the timer's milliseconds between frames; 0: animation frames
};

std::string answer;  // kept until the next call, as the page reads it after the call returns

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* gaslaws_drive(const char* line, int length) {
  answer =
      app ? app->drive(line, static_cast<std::size_t>(length)) : "gaslaws: the app has not started";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void gaslaws_shown(int shown) {
  if (app) app->shown(shown != 0);
}

EMSCRIPTEN_KEEPALIVE const char* gaslaws_state() {
  answer = app ? app->state() : "null";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void gaslaws_redraw_whole() {
  if (app) app->redrawWhole();
}

EMSCRIPTEN_KEEPALIVE void gaslaws_file_arrived(const char* file) {
  if (app) app->arrived(file);
}

EMSCRIPTEN_KEEPALIVE void gaslaws_pointer(int kind, float x, float y) {
  if (app) app->pointer(kind, x, y);
}

EMSCRIPTEN_KEEPALIVE void gaslaws_key(const char* name, int down, int repeat) {
  if (app) app->key(name, down != 0, repeat != 0);
}
}

int main(int argc, char** argv) {
  // The page gives each parameter of its address as an option and its value.
  std::vector<std::pair<std::string, std::string>> query;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view option = argv[i];
    if (option.starts_with("--")) option.remove_prefix(2);
    query.emplace_back(option, argv[i + 1]);
  }
  PageStart page = pageOptions(query);
  if (page.refusal) {
    gaslaws_notify("gaslawsFailed", page.refusal->c_str());
    return 2;
  }
  Options& options = page.options;
  gaslaws_open_canvas();
  static WebApp made(options, page.driven, page.keep);
  if (!made.sceneExists(options.scene)) {
    if (page.driven) {
      std::string refused = "no scene named \"" + engine::printable(options.scene) + "\"";
      gaslaws_notify("gaslawsFailed", refused.c_str());
      return 1;
    }
    page.notices.push_back(addressNotice("scene", options.scene));
    options.scene = "Main Menu";
  }
  if (auto error = made.start(options.scene)) {
    gaslaws_notify("gaslawsFailed", error->c_str());
    return 1;
  }
  app = &made;
  for (std::string& said : made.takeKeptNotices()) page.notices.push_back(std::move(said));
  if (page.driven) gaslaws_expose_driver(static_cast<int>(maxScriptLine));
  std::string notices;
  for (const std::string& notice : page.notices) notices += (notices.empty() ? "" : "\n") + notice;
  if (!notices.empty()) gaslaws_notice(notices.c_str());
  made.loop();
  return 0;
}
