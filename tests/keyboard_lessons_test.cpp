#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "keyboard_user.h"

namespace {

// What the learner does: driver lines of the lesson's tap walk, and the same done with keys where
// a tap has no key of its own (KeyboardUser turns the other taps and slides into keys itself).
struct Move {
  std::string taps;
  std::string keys = "";

  const std::string& byKeys() const { return keys.empty() ? taps : keys; }
};

// A move on a page that waits for one, before Next.
struct PageMove {
  int page;
  Move move;
};

// A lesson walked twice, by taps on the scene itself and by keys alone from the main menu: the
// moves are those of the lesson's own tap walk, so each page and each line of the solution the
// keys bring must be the one that the taps bring.
struct KeyboardLesson {
  std::string scientist, experiment, scene, component;
  int questionPage;  // the yes/no question after the guided walk
  std::vector<PageMove> moves;
  std::function<int(int page)> readingFrames = [](int) { return 400; };
  Move freeMode;  // after Yes: Set Initial, the experiment, Get Final
};

const std::vector<KeyboardLesson>& lessons() {
  static const std::vector<KeyboardLesson> table{
      {.scientist = "Boyles Button",
       .experiment = "Spray Paint Button",
       .scene = "Spray Paint Selected",
       .component = "SprayCanStoryLine",
       .questionPage = 13,
       .moves = {{4, {"tap \"Trigger\"\nframes 300", "hold \"Trigger\" 300"}},
                 {8, {"tap \"Trigger\"\nframes 100\ntap \"Trigger\"", "hold \"Trigger\" 100"}}},
       .freeMode = {"tap \"Set Initial\"\nframes 60\ntap \"Trigger\"\nframes 80\ntap \"Trigger\"",
                    "tap \"Set Initial\"\nframes 60\nhold \"Trigger\" 80"}},
      {.scientist = "Charles Button",
       .experiment = "Ball Button",
       .scene = "Ball Selected",
       .component = "BallStoryLine",
       .questionPage = 15,
       .moves = {{10, {"tap \"Candle\"\nframes 200"}}},
       .readingFrames = [](int page) { return page == 6 ? 300 : 400; },
       .freeMode = {"tap \"Set Initial\"\nframes 60\ntap \"Ice Cubes\"\nframes 100\n"
                    "tap \"Candle\"\nframes 200\ntap \"Do Nothing\"\nwait 2"}},
      {.scientist = "Charles Button",
       .experiment = "Air Balloon Button",
       .scene = "Air Balloon Selected",
       .component = "AirBalloonStoryLine",
       .questionPage = 16,
       .moves = {{5, {"slide \"Thermo Slider\" 3\nframes 1"}},
                 {8, {"slide \"Thermo Slider\" 1\nframes 1"}},
                 {11,
                  {"slide \"Thermo Slider\" 2\nframes 1\nslide \"Thermo Slider\" 5\nframes 1"}}},
       .freeMode = {"slide \"Thermo Slider\" 1\nframes 1\ntap \"Set Initial\"\n"
                    "slide \"Thermo Slider\" 4\nframes 1"}},
      {.scientist = "Gay-Lussacs Button",
       .experiment = "Pressure Cooker Button",
       .scene = "Pressure Cooker Selected",
       .component = "PressureCookerStoryLine",
       .questionPage = 14,
       .moves = {{5, {"tap \"Switcher\"\nframes 100"}}, {9, {"tap \"Switcher\"\nframes 300"}}},
       .readingFrames = [](int page) { return page == 5 || page == 6 ? 150 : 400; },
       .freeMode = {"tap \"Set Initial\"\nframes 60\ntap \"Switcher\"\nframes 20\n"
                    "tap \"Switcher\"\nframes 600"}},
  };
  return table;
}

const std::vector<std::string> solutionLines{"Line 1", "Line 2", "Line 3"};

// The texts that the two walks must share at a point of the lesson.
void expectSameTexts(AppHarness& keyed, AppHarness& tapped, const std::vector<std::string>& names) {
  for (const std::string& name : names) EXPECT_EQ(keyed.text(name), tapped.text(name)) << name;
}

}  // namespace

// Each lesson from the main menu through the guided walk, the question, a solution in free mode
// and its reset, and home again, with keys only; every page and solution line as the taps give.
TEST(KeyboardWalk, EveryLessonFromTheMainMenuToFreeModeAndHome) {
  for (const KeyboardLesson& lesson : lessons()) {
    SCOPED_TRACE(lesson.scene);
    AppHarness tapped(lesson.scene), keyed("Main Menu");
    KeyboardUser user(keyed);
    user.enterLesson(lesson.scientist, lesson.experiment, lesson.scene);
    tapped.settle(400);
    keyed.settle(400);
    auto page = [&](AppHarness& app) -> int {
      return app.field("Lesson", lesson.component, "dialoguepage");
    };

    while (page(tapped) < lesson.questionPage) {
      int now = page(tapped);
      SCOPED_TRACE("page " + std::to_string(now));
      ASSERT_EQ(page(keyed), now);
      EXPECT_NE(keyed.text("Text"), "");
      EXPECT_EQ(keyed.text("Text"), tapped.text("Text"));
      for (const PageMove& on : lesson.moves) {
        if (on.page != now) continue;
        tapped.run(on.move.taps);
        user.run(on.move.byKeys());
      }
      std::string reading = "frames " + std::to_string(lesson.readingFrames(now));
      tapped.run("tap \"Next Button\"\n" + reading);
      user.press("Next Button");
      keyed.run(reading);
      ASSERT_GT(page(tapped), now) << "the tap walk is stuck";
    }
    ASSERT_EQ(page(keyed), lesson.questionPage);
    EXPECT_EQ(keyed.text("Text"), tapped.text("Text"));
    EXPECT_NE(keyed.text("Line 1"), "");
    expectSameTexts(keyed, tapped, solutionLines);
    ASSERT_TRUE(keyed.visible("Yes Or No"));
    EXPECT_FALSE(user.reachable("Next Button"));  // under the question

    tapped.run("tap \"Yes Button\"\nframes 1");
    user.press("Yes Button");
    keyed.run("frames 1");
    ASSERT_TRUE(keyed.visible("Experiment Controls"));
    EXPECT_EQ(keyed.text("Line 1"), "");
    const std::string getFinal = "tap \"Get Final\"\nframes 600";
    tapped.run(lesson.freeMode.taps + "\n" + getFinal);
    user.run(lesson.freeMode.byKeys() + "\n" + getFinal);
    EXPECT_NE(keyed.text("Line 1"), "");
    expectSameTexts(keyed, tapped, solutionLines);

    tapped.run("tap \"Reset Button\"\nframes 1");
    user.press("Reset Button");
    keyed.run("frames 1");
    for (const std::string& name : solutionLines) EXPECT_EQ(keyed.text(name), "") << name;
    user.goHome();
  }
}
