#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "app/report.h"
#include "engine/world.h"

// What the headless driver needs of the app beyond the world.
struct DriverHooks {
  std::function<std::string()> pendingScene;  // the app's pending scene, for `state`
  std::function<std::optional<std::string>(const std::string&)> ad;  // "close" or "click"
};

// The headless driver's commands, one line at a time; each writes its output to the report at
// once. The page in the browser drives the app through this as the command line does.
class Driver {
 public:
  Driver(engine::World& world, Report& report, float frameSeconds, DriverHooks hooks);

  struct Result {
    bool quit = false;                     // the app has quit: no more commands
    std::optional<std::string> malformed;  // the line is not a command: why
  };
  // Runs one line; blank lines and comments do nothing.
  Result run(std::string_view line);

 private:
  void command(std::string_view line);
  void control(const std::string& command, const std::string& name,
               const std::function<std::optional<std::string>(engine::Object&)>& act);

  engine::World& world_;
  Report& report_;
  float frameSeconds_;
  DriverHooks hooks_;
};

// The longest script line read; a longer one is refused rather than held in memory.
constexpr std::size_t maxScriptLine = std::size_t{1} << 20;

// Reads commands a line at a time, runs each as its line arrives and writes its output at once.
// Stops between commands when the run is interrupted (see interrupt.h). Returns the exit status:
// 0; 2 after a malformed command or a line longer than maxScriptLine; 1 when the script cannot
// be read or the output cannot be written; 130 or 143 when interrupted.
int runDriver(engine::World& world, Report& report, std::istream& in, float frameSeconds,
              const DriverHooks& hooks);
