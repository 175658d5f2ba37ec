// Takes bytes as a driver script, run line by line against a headless session of the app that
// starts on the main menu, as `gaslaws --headless --script FILE` runs one: it stops at the first
// malformed line, when the app quits, or when the report cannot be written.
//
// Bounded, so that no input runs for more than a moment: a `frames` beyond maxFrames or a `wait`
// beyond maxWait is cut down to that before the driver sees it (the driver's own limits, 10^8
// frames and 10^5 seconds, are for a person's script), and an input ends once it has run
// maxInputFrames frames in all. Numbers the driver refuses reach it as they are.
//
// Half the mutations are made a line at a time (script_mutator.h), the rest to the bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/driver.h"
#include "app/report.h"
#include "app/session.h"
#include "harness.h"
#include "platform/format.h"
#include "script_mutator.h"

namespace {

constexpr double maxFrames = 200;
constexpr double maxWait = 3;  // seconds: 180 frames at 60 a second
constexpr std::uint64_t maxInputFrames = 1200;
constexpr float frameSeconds = 1.0f / 60;

// The line with the count of a `frames` or `wait` cut to the harness's cap, or as it is.
std::string bounded(std::string_view line) {
  auto wordAt = [&](std::size_t from) {
    std::size_t start = line.find_first_not_of(" \t\r", from);
    if (start == std::string_view::npos) return std::pair{line.size(), line.size()};
    std::size_t end = line.find_first_of(" \t\r", start);
    return std::pair{start, end == std::string_view::npos ? line.size() : end};
  };
  auto [commandStart, commandEnd] = wordAt(0);
  std::string_view command = line.substr(commandStart, commandEnd - commandStart);
  double cap = command == "frames" ? maxFrames : command == "wait" ? maxWait : 0;
  if (cap == 0) return std::string(line);
  auto [numberStart, numberEnd] = wordAt(commandEnd);
  auto value = platform::readNumber(line.substr(numberStart, numberEnd - numberStart));
  if (!value || !std::isfinite(*value) || *value <= cap) return std::string(line);
  std::ostringstream capped;
  capped << line.substr(0, numberStart) << cap << line.substr(numberEnd);
  return capped.str();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* bytes, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  static const ScriptWords words = scriptWordsOf(GASLAWS_FUZZ_DATA_DIR "/scenes");
  std::mt19937 random(seed);
  std::optional<std::string> mutated;
  if (random() % 2 != 0)
    mutated = mutateScript(std::string(reinterpret_cast<const char*>(bytes), size), words, random);
  return mutatedInput(bytes, size, maxSize, mutated);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view script(reinterpret_cast<const char*>(bytes), size);
  Session::Settings settings;
  settings.data = GASLAWS_FUZZ_DATA_DIR;
  settings.threads = false;  // the network answers inside the frame: a run repeats exactly
  Session session(settings);
  engine::World& world = session.world();
  world.saver = [](std::string_view document, std::string_view) {
    return platform::SaveOutcome{std::string(document), ""};
  };
  std::ostringstream output;
  Report report(world, output);
  if (world.replaceScene("Main Menu")) return 0;
  Driver driver(world, report, frameSeconds, session.driverHooks());
  while (!script.empty() && world.frameCount() < maxInputFrames) {
    std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    Driver::Result result = driver.run(bounded(line));
    if (result.malformed || result.quit || report.failure()) break;
  }
  return 0;
}
