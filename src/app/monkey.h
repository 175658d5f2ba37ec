#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/world.h"

// Random input of the kinds a person makes, reproducible from a seed, with the app's invariants
// checked after every frame. The proof that wild tapping, long sessions and switching scenes
// mid-typing never break the app.
struct MonkeyOptions {
  std::uint64_t events = 0;  // run this many events…
  double hours = 0;          // …or, for a soak, this many simulated hours
  unsigned seed = 1;
  std::vector<std::string> scenes;  // the scenes it may navigate into
  float frameSeconds = 1.0f / 60;
  std::function<std::optional<std::string>(const std::string&)> ad;  // "close" or "click"
};

// Returns the exit status: 0; 1 after printing the seed, the event and the broken invariant, or
// when the output cannot be written; 130 or 143 after the summary so far, marked interrupted,
// when the run is interrupted (see interrupt.h).
int runMonkey(engine::World& world, const MonkeyOptions& options, std::ostream& out);

// The first invariant that does not hold, if any.
std::optional<std::string> brokenInvariant(const engine::World& world);

// Resident and peak memory of this process, in kilobytes.
long residentKilobytes();
long peakKilobytes();
