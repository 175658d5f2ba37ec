#include "app/monkey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

// The whole state of the world after `count` random events from the main menu, as the command
// line's monkey makes them: every scene to navigate into, the ads answered.
std::string stateAfter(unsigned seed, std::uint64_t count) {
  AppHarness app("Main Menu", seed);
  MonkeyOptions options;
  options.events = count;
  options.seed = seed;
  options.scenes = app.session().catalog().names();
  options.ad = [&app](const std::string& what) { return app.session().ad(what); };
  std::ostringstream out;
  EXPECT_EQ(runMonkey(app.world(), options, out), 0) << out.str();
  return stateOf(app.world(), "").dump();
}

}  // namespace

// A broken invariant is reported with its seed so that it can be run again: that holds only if
// the seed alone decides the run. A second seed must end elsewhere, or equal states would prove
// nothing.
TEST(Monkey, TheSameSeedEndsInTheSameStateAndAnotherSeedElsewhere) {
  const std::uint64_t count = 1000;
  std::string first = stateAfter(5, count);
  EXPECT_EQ(stateAfter(5, count), first);
  EXPECT_NE(stateAfter(6, count), first);
}
