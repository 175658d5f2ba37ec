/*
 * Drives the world with random input and checks its invariants after each frame. runMonkey points
 * saving at a temporary folder, attaches a notebook keeper to it, then asks Monkey for one event
 * after another until the event count or simulated time is reached, a signal arrives or an
 * invariant breaks. Choices come from one seeded generator, so adding, dropping or reordering a
 * draw changes what a given seed replays. A run ends with one JSON line as its summary or finding,
 * and a soak that grew too much prints both.
 */
#include "app/monkey.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "app/document_folder.h"
#include "app/interrupt.h"
#include "app/notebook_keeper.h"
#include "app/output.h"
#include "app/state_file.h"
#include "engine/layout.h"
#include "platform/format.h"

namespace {

bool finite(platform::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Gathers the paths of live components while walking the objects, then uses them for the checks
// that span the whole world. Once something is broken, the remaining objects are passed over.
std::optional<std::string> brokenInvariant(const engine::World& world) {
  std::optional<std::string> broken;
  std::map<std::string, std::vector<std::string>> live;
  world.forEachObject([&](engine::Object& o) {
    if (broken) return;
    if (!finite(o.localPosition()) || !finite(o.localScale()))
      broken = o.path() + ": a position or scale is not finite";
    else if (o.textPart() && !platform::isValidUtf8(o.textPart()->value))
      broken = o.path() + ": its text is not valid UTF-8";
    else if (o.sliderPart() && !std::isfinite(o.sliderPart()->current))
      broken = o.path() + ": its slider value is not finite";
    else if (o.particlePart() &&
             (!std::isfinite(o.particlePart()->speed) || !std::isfinite(o.particlePart()->rate)))
      broken = o.path() + ": its particle speed or rate is not finite";
    // A destroyed object's own parts are still checked above, but its components are not, and they
    // do not count as live.
    if (broken || o.destroyed()) return;
    for (const engine::ComponentSlot& slot : o.components()) {
      // Live: started and not going. A scene just loaded has not started its copies yet.
      if (o.activeInHierarchy() && slot.started) live[slot.info->name].push_back(o.path());
      for (const platform::FieldInfo& field : slot.info->fields) {
        // A script table reaches the screen through the dialogue text, which is checked above.
        if (field.kind == platform::FieldKind::TextTable) continue;
        platform::FieldValue value = field.get(*slot.component);
        if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f))
          broken = o.path() + ": " + slot.info->name + "." + field.name + " is not finite";
        if (auto* t = std::get_if<std::string>(&value); t && !platform::isValidUtf8(*t))
          broken = o.path() + ": " + slot.info->name + "." + field.name + " is not valid UTF-8";
      }
      if (!broken && o.activeInHierarchy()) broken = slot.component->brokenInvariant();
    }
  });
  if (broken) return broken;
  // None at all is as broken as several: two paths give "2 live sound managers, not one: A, B",
  // and no path gives "0 live sound managers, not one".
  auto one = [&](const char* type, const char* what) -> std::optional<std::string> {
    const std::vector<std::string>& paths = live[type];
    if (paths.size() == 1) return std::nullopt;
    std::string list;
    for (const std::string& path : paths) list += (list.empty() ? ": " : ", ") + path;
    return std::to_string(paths.size()) + " live " + what + ", not one" + list;
  };
  if (auto broken = one("SoundManagement", "sound managers")) return broken;
  if (auto broken = one("Settings", "options panels")) return broken;
  if (!world.tasksBelongToLiveComponents()) return "a timed task outlives its component";
  return std::nullopt;
}

namespace {

// A "Key:   1234 kB" line of the process's status.
long statusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  // rfind from position 0 tests for a prefix. stol skips the spaces before the digits and stops at
  // the unit, so "VmRSS:   1234 kB" gives 1234; without the file or the line the answer is 0.
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return 0;
}

}  // namespace

long residentKilobytes() { return statusKilobytes("VmRSS:"); }
long peakKilobytes() { return statusKilobytes("VmHWM:"); }

namespace {

class Monkey {
 public:
  Monkey(engine::World& world, const MonkeyOptions& options)
      : world_(world), options_(options), random_(options.seed) {}

  // One event; false once an invariant is broken.
  bool event() {
    // The bounds are running totals out of 100: 30 control taps, 12 taps at a place, 15 slides, 30
    // runs of frames, 5 ads, 5 scene changes and 3 notebook steps. Of the 30 runs of frames, 23
    // last up to 20 frames and 7 up to 240.
    int kind = pick(0, 99);
    if (kind < 30)
      tapControl();
    else if (kind < 42)
      tapPlace();
    else if (kind < 57)
      slide();
    else if (kind < 87)
      return frames(pick(1, kind < 80 ? 20 : 240));
    else if (kind < 92)
      ad();
    else if (kind < 97)
      navigate();
    else
      return notebook();
    // These events run no frame themselves, so what they break shows at the next event that runs
    // one.
    return true;
  }

  bool frames(int count) {
    for (int i = 0; i < count; ++i) {
      world_.frame(options_.frameSeconds);
      ++framesRun_;
      visited_.insert(world_.activeSceneName());
      if (auto broken = brokenInvariant(world_)) {
        broken_ = broken;
        return false;
      }
    }
    return true;
  }

  const std::optional<std::string>& broken() const { return broken_; }
  std::uint64_t framesRun() const { return framesRun_; }
  const std::set<std::string>& visited() const { return visited_; }

 private:
  // Both ends are included, and low must not exceed high, so callers test for an empty list before
  // they pick an index. The standard leaves the distribution's method to the library, so a seed is
  // sure to repeat a run only with the same one.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::vector<engine::Object*> visible(bool (*wanted)(const engine::Object&)) {
    std::vector<engine::Object*> found;
    for (engine::Object* o : engine::drawOrder(world_))
      if (o->activeInHierarchy() && wanted(*o)) found.push_back(o);
    return found;
  }

  void tapControl() {
    auto controls = visible([](const engine::Object& o) {
      return o.buttonPart() != nullptr || o.togglePart() != nullptr;
    });
    if (!controls.empty()) world_.tap(*controls[pick(0, static_cast<int>(controls.size()) - 1)]);
  }

  void tapPlace() {
    std::uniform_real_distribution<float> x(-engine::canvasWidth / 2, engine::canvasWidth / 2);
    std::uniform_real_distribution<float> y(-engine::canvasHeight / 2, engine::canvasHeight / 2);
    // Braces evaluate from left to right, so x is drawn before y and a seed gives the same point
    // each time.
    if (engine::Object* o = engine::inputAt(world_, {x(random_), y(random_)})) world_.tap(*o);
  }

  void slide() {
    auto sliders = visible([](const engine::Object& o) { return o.sliderPart() != nullptr; });
    if (sliders.empty()) return;
    engine::Object& o = *sliders[pick(0, static_cast<int>(sliders.size()) - 1)];
    engine::SliderPart& s = *o.sliderPart();
    // Whole values, the ends and points in between, as a finger lands on them.
    std::uniform_real_distribution<float> value(s.minimum, s.maximum);
    // A quarter of the slides go to an end, half of those to each; the rest fall anywhere between.
    // A quarter of all are then rounded, as 3.7 to 4.
    float wanted = pick(0, 3) == 0 ? (pick(0, 1) ? s.minimum : s.maximum) : value(random_);
    if (pick(0, 3) == 0) wanted = std::round(wanted);
    world_.slide(o, wanted);
  }

  // The notebook's own steps, which random taps seldom take in order: a whole trial in the free
  // mode, opening the panel, paging, saving, and clearing with either answer.
  bool notebook() {
    switch (pick(0, 4)) {
      case 0: {
        // Frames run between the steps, so the app can respond to one tap before the next, and the
        // control tap and slide in the middle can change the state between the initial and final
        // readings.
        tapNamed("Skip Lesson");
        tapNamed("Reset Button");
        if (!frames(2)) return false;
        tapNamed("Set Initial");
        if (!frames(2)) return false;
        tapControl();
        slide();
        if (!frames(pick(2, 60))) return false;
        tapNamed("Get Final");
        return true;
      }
      case 1: tapNamed("Notebook Button"); break;
      case 2: tapNamed(pick(0, 1) ? "Next Page" : "Previous Page"); break;
      case 3: tapNamed("Save Table"); break;
      default:
        tapNamed("Clear Notebook");
        if (!frames(pick(1, 20))) return false;
        tapNamed(pick(0, 1) ? "Clear Yes" : "Clear No");
    }
    return true;
  }

  // A name that is not active is passed over, so the notebook steps may be tried in any scene.
  void tapNamed(const char* name) {
    if (engine::Object* o = world_.findActive(name)) world_.tap(*o);
  }

  void ad() {
    // The answer is drawn only when there is a hook, so the same seed runs differently with and
    // without one.
    if (options_.ad) options_.ad(pick(0, 1) ? "close" : "click");
  }

  void navigate() {
    if (options_.scenes.empty()) return;
    world_.replaceScene(options_.scenes[pick(0, static_cast<int>(options_.scenes.size()) - 1)]);
  }

  engine::World& world_;
  const MonkeyOptions& options_;
  std::mt19937 random_;
  std::optional<std::string> broken_;
  std::uint64_t framesRun_ = 0;
  std::set<std::string> visited_;
};

}  // namespace

namespace {

// `status`, or 1 when what was written to `out` did not reach it.
int written(std::ostream& out, int status) {
  // A failed write outranks the status passed in, even that of an interrupted run.
  if (auto problem = flushed(out)) {
    std::cerr << "gaslaws: cannot write the result of the random run: " << *problem << "\n";
    return 1;
  }
  return status;
}

// Saves go into a folder of their own, which goes with the run.
class SaveFolder {
 public:
  explicit SaveFolder(engine::World& world) : world_(world), kept_(world.saver) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gaslaws-monkey-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself; on failure folder_ stays empty and each save
    // reports that.
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    world_.saver = [this](std::string_view name, std::string_view contents) {
      return folder_.empty() ? platform::SaveOutcome{"", "no folder to save into"}
                             : saveInto(folder_, name, contents);
    };
  }
  ~SaveFolder() {
    world_.saver = kept_;
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // The saver holds this object's address, and a copy would restore the old saver and remove the
  // folder a second time.
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  // Empty when no folder could be made.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  engine::World& world_;
  std::function<platform::SaveOutcome(std::string_view, std::string_view)> kept_;
  std::filesystem::path folder_;
};

}  // namespace

int runMonkey(engine::World& world, const MonkeyOptions& options, std::ostream& out) {
  // Declared first to be destroyed last: the keeper lets go of the notebook, then the state file
  // goes, and only then is the folder removed.
  SaveFolder saves(world);
  // The notebook is kept there too, so that every trial and every clear is written as the
  // window writes it.
  std::optional<StateFile> state;
  std::optional<NotebookKeeper> keeper;
  if (!saves.folder().empty()) {
    state.emplace(saves.folder() / stateFileName);
    keeper.emplace(world, *state, sayOnStandardError);
  }
  Monkey monkey(world, options);
  // Simulated time counts frames: the engine's float clock loses precision over hours.
  auto simulated = [&] { return static_cast<double>(monkey.framesRun()) * options.frameSeconds; };
  double seconds = options.hours * 3600;
  long warmedUp = 0, highest = 0;
  double nextSample = 60;
  std::uint64_t events = 0;
  int interrupted = 0;
  for (;; ++events) {
    bool soak = options.hours > 0;
    if ((interrupted = interruptSignal())) break;
    if (!soak && events >= options.events) break;
    if (soak && simulated() >= seconds) break;
    if (!monkey.event() || monkey.broken()) {
      out << nlohmann::json{{"seed", options.seed},
                            {"event", events},
                            {"invariant", *monkey.broken()}}
                 .dump()
          << '\n';
      return written(out, 1);
    }
    if (soak && simulated() >= nextSample) {
      nextSample += 60;
      long resident = residentKilobytes();
      // The first tenth sets the warm level: in a soak of 2 hours, the samples before 720
      // simulated seconds. The first sample that gives a figure counts as warm too, so a short
      // soak has something to compare with.
      if (simulated() < seconds * 0.1 || warmedUp == 0) {
        warmedUp = std::max(warmedUp, resident);
      } else {
        highest = std::max(highest, resident);
      }
    }
  }
  nlohmann::ordered_json summary;
  summary["events"] = events;
  summary["frames"] = monkey.framesRun();
  summary["scenes"] = monkey.visited();
  summary["seconds"] = simulated();
  summary["peakMemoryKilobytes"] = peakKilobytes();
  if (options.hours > 0) {
    summary["warmMemoryKilobytes"] = warmedUp;
    summary["highestMemoryKilobytes"] = highest;
  }
  summary["interrupted"] = interrupted != 0;
  out << summary.dump() << '\n';
  // An interrupted run leaves before the growth check, so a soak cut short is not judged on its
  // memory.
  if (interrupted) return written(out, interruptedStatus(interrupted));
  // After the warm-up the process may settle, but it must not keep growing.
  if (options.hours > 0 && highest > warmedUp + warmedUp / 10 + 4096) {
    // With a warm level of 100000 kB the limit is 100000 + 10000 + 4096 = 114096 kB.
    out << nlohmann::json{{"seed", options.seed},
                          {"invariant", "resident memory grew after the warm-up"}}
               .dump()
        << '\n';
    return written(out, 1);
  }
  return written(out, 0);
}
