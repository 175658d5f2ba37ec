#include "app/monkey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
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

// Each lesson states its own rule; a state that breaks it is reported, and the same lesson in
// order passes.
TEST(Monkey, EachLessonsOwnRuleCatchesAStateThatBreaksIt) {
  struct Case {
    const char* scene;
    std::function<void(AppHarness&)> breakIt;
    const char* problem;
  };
  auto setField = [](AppHarness& app, const char* name, double value) {
    engine::ComponentSlot& slot = app.object("Lesson").components().front();
    slot.info->field(name)->set(*slot.component, value);
  };
  const Case cases[] = {
      {"Ball Selected", [&](AppHarness& app) { setField(app, "temperature", 90); },
       "the ball's volume 400 at 90 ºC breaks Charles' law"},
      {"Pressure Cooker Selected", [&](AppHarness& app) { setField(app, "temperature", 130); },
       "the cooker's temperature 130 left 39.9..120.2"},
      {"Spray Paint Selected",
       [](AppHarness& app) { app.object("Liquid").imagePart()->fill = 1.5f; },
       "the paint level 1.5 left 0.048..1"},
      {"Air Balloon Selected",
       [](AppHarness& app) {
         app.object("Air Balloon").imagePart()->picture =
             app.session().resources().sprite("Art/Common/Arrow");
       },
       "the balloon's picture is none of the five"},
  };
  for (const Case& c : cases) {
    AppHarness app(c.scene);
    app.run("frames 2");
    EXPECT_EQ(brokenInvariant(app.world()), std::nullopt) << c.scene;
    c.breakIt(app);
    EXPECT_EQ(brokenInvariant(app.world()), std::optional<std::string>(c.problem)) << c.scene;
  }
}
