#pragma once

#include <functional>
#include <istream>
#include <string>

#include "app/report.h"
#include "engine/world.h"

// The headless driver: reads commands a line at a time, runs each as its line arrives and
// writes its output at once. Returns the exit status: 0, or 2 after a malformed command.
struct DriverHooks {
  std::function<std::string()> pendingScene;  // the app's pending scene, for `state`
  std::function<std::optional<std::string>(const std::string&)> ad;  // "close" or "click"
};

int runDriver(engine::World& world, Report& report, std::istream& in, float frameSeconds,
              const DriverHooks& hooks);
