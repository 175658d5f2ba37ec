#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "keyboard_user.h"
#include "lessons/air_balloon_texts.h"
#include "lessons/ball_texts.h"
#include "lessons/pressure_cooker_texts.h"
#include "lessons/spray_can_texts.h"
#include "lessons/syringe_texts.h"
#include "syringe_walk.h"

namespace {

std::string pendingScene(AppHarness& app) { return app.session().driverHooks().pendingScene(); }

// The syringe in each state that leaving could meet, as driver lines from its scene start.
const std::string firstPage = "frames 30\n";
const std::string secondPage = "frames 200\ntap \"Next Button\"\nframes 200\n";
const std::string freeMode = "frames 30\ntap \"Skip Lesson\"\nframes 5\n";
const std::string trialBegun = freeMode + "tap \"Set Initial\"\nframes 60\n";
const std::string trialDone =
    trialBegun + "slide \"Slider\" 3\nframes 1\ntap \"Get Final\"\nframes 200\n";

// The ways out of a lesson, each as the learner takes it.
const std::string home = "tap \"Main Menu Button\"\nframes 1\n";
const std::string repeat = "tap \"Repeat Button\"\nframes 1\n";
const std::string escape = "key Escape\nframes 1\n";
const std::string optionsMainMenu =
    "tap \"Settings Button\"\nwait 0.3\ntap \"Options Main Menu\"\nwait 0.2\n";

// What the learner sees of the lesson, which No must leave as it was.
struct Seen {
  nlohmann::json page;
  std::string dialogue, line1;
  bool setInitial, getFinal;

  static Seen of(AppHarness& app) {
    return {app.field("Lesson", "SyringeStoryLine", "dialoguepage"), app.text("Text"),
            app.text("Line 1"), app.object("Set Initial").buttonPart()->interactable(),
            app.object("Get Final").buttonPart()->interactable()};
  }
  bool operator==(const Seen&) const = default;
};

}  // namespace

// Every way out of the syringe lesson, with and without work at stake: where something would be
// lost the question asks it in words that say what, Yes goes where the control went and No stays
// with the lesson as it was; elsewhere the way out goes at once.
TEST(LeaveQuestion, AsksBeforeAWayOutLosesWorkAndOnlyThen) {
  struct Case {
    const char* what;
    std::string before, way;
    const char* question;  // null: nothing is asked
    const char* pending;   // where Yes, or the unasked way out, leads
  };
  const char* const trialLost = "Leave the lesson? The trial you began will be lost.";
  const char* const walkLost = "Leave the lesson? It will start again from its first page.";
  const Case cases[] = {
      {"home on the first page", firstPage, home, nullptr, "Main Menu"},
      {"repeat on the first page", firstPage, repeat, nullptr, "Syringe Selected"},
      {"escape on the first page", firstPage, escape, nullptr, "Main Menu"},
      {"home on page 2", secondPage, home, walkLost, "Main Menu"},
      {"repeat on page 2", secondPage, repeat, "Start the lesson again from its first page?",
       "Syringe Selected"},
      {"escape on page 2", secondPage, escape, walkLost, "Main Menu"},
      {"the options' main menu on page 2", secondPage, optionsMainMenu, walkLost, "Main Menu"},
      {"home in the free mode with no trial", freeMode, home, nullptr, "Main Menu"},
      {"repeat in the free mode with no trial", freeMode, repeat, nullptr, "Syringe Selected"},
      {"home with a trial begun", trialBegun, home, trialLost, "Main Menu"},
      {"repeat with a trial begun", trialBegun, repeat,
       "Start the lesson again? The trial you began will be lost.", "Syringe Selected"},
      {"escape with a trial begun", trialBegun, escape, trialLost, "Main Menu"},
      {"the options' main menu with a trial begun", trialBegun, optionsMainMenu, trialLost,
       "Main Menu"},
      {"home with the trial done: it is in the notebook", trialDone, home, nullptr, "Main Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool yes : {true, false}) {
      if (!c.question && !yes) continue;
      SCOPED_TRACE(yes ? "Yes" : "No");
      AppHarness app("Syringe Selected");
      app.run(c.before);
      Seen before = Seen::of(app);
      auto lines = app.run(c.way);
      EXPECT_TRUE(events(lines, "ignored").empty()) << lines.front().dump();
      if (!c.question) {
        EXPECT_FALSE(app.visible("Leave Question Panel"));
        EXPECT_EQ(pendingScene(app), c.pending);
        EXPECT_EQ(app.world().activeSceneName(), "Loading Scene");
        continue;
      }
      ASSERT_TRUE(app.visible("Leave Question Panel"));
      EXPECT_EQ(app.text("Leave Question Text"), c.question);
      EXPECT_EQ(app.world().activeSceneName(), "Syringe Selected");
      EXPECT_EQ(pendingScene(app), "");
      app.run(yes ? "tap \"Leave Yes\"\nframes 1" : "tap \"Leave No\"\nframes 1");
      if (yes) {
        EXPECT_EQ(pendingScene(app), c.pending);
        EXPECT_EQ(app.world().activeSceneName(), "Loading Scene");
      } else {
        EXPECT_FALSE(app.visible("Leave Question Panel"));
        EXPECT_EQ(app.world().activeSceneName(), "Syringe Selected");
        EXPECT_EQ(pendingScene(app), "");
        EXPECT_TRUE(Seen::of(app) == before);
      }
    }
  }
}

// Quit stands on the main menu alone, where no lesson has work to lose (the notebook is kept):
// it asks nothing.
TEST(LeaveQuestion, QuitOnTheMainMenuAsksNothing) {
  AppHarness app("Main Menu");
  auto lines = app.run("frames 60\ntap \"Quit Button\"");
  EXPECT_EQ(events(lines, "quit").size(), 1u);
}

// By keys: the focus moves into the question on No, Tab stays inside it, Escape answers No, and
// the focus comes back to the control that asked; Return on Yes leaves.
TEST(LeaveQuestion, TheKeyboardStaysInTheQuestionAndComesBackToWhatAsked) {
  AppHarness app("Syringe Selected");
  KeyboardUser user(app);
  app.run(trialBegun);
  user.press("Repeat Button");
  app.run("frames 1");
  ASSERT_TRUE(app.visible("Leave Question Panel"));
  EXPECT_EQ(user.focus(), "Leave No");
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    user.key("Tab");
    visited.push_back(user.focus());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Leave Yes", "Leave No", "Leave Yes", "Leave No"}));
  user.key("Escape");
  app.run("frames 1");
  EXPECT_FALSE(app.visible("Leave Question Panel"));
  EXPECT_EQ(user.focus(), "Repeat Button");
  EXPECT_FALSE(app.object("Set Initial").buttonPart()->interactable()) << "the trial goes on";

  user.key("Return");
  app.run("frames 1");
  ASSERT_TRUE(app.visible("Leave Question Panel"));
  user.press("Leave Yes");
  app.run("frames 1");
  EXPECT_EQ(pendingScene(app), "Syringe Selected");
  EXPECT_EQ(app.world().activeSceneName(), "Loading Scene");
}

// The free mode says what to do as it opens, in each lesson's words for its control, and after
// Get Final that Reset starts a new trial; Reset brings the first line back.
TEST(FreeModeGuide, SaysWhatToDoNext) {
  const std::pair<const char*, const char*> lessons[] = {
      {"Syringe Selected", syringe_texts::freeMode},
      {"Spray Paint Selected", spray_can_texts::freeMode},
      {"Ball Selected", ball_texts::freeMode},
      {"Air Balloon Selected", air_balloon_texts::freeMode},
      {"Pressure Cooker Selected", pressure_cooker_texts::freeMode},
  };
  for (const auto& [scene, line] : lessons) {
    SCOPED_TRACE(scene);
    AppHarness app(scene);
    app.run(freeMode);
    EXPECT_EQ(app.text("Free Mode Guide"), line);
  }
  AppHarness app("Syringe Selected");
  app.run(trialDone);
  EXPECT_EQ(app.text("Free Mode Guide"), "Press Reset to start a new trial.");
  app.run("tap \"Reset Button\"\nframes 1");
  EXPECT_EQ(app.text("Free Mode Guide"), syringe_texts::freeMode);
}

// No on the continue question closes the dialogue and the yes/no box with it, leaving the
// worked solution on the board; the walk is through, so leaving then asks nothing.
TEST(ContinueQuestion, NoTakesTheBoxAwayWithTheQuestion) {
  AppHarness app("Syringe Selected");
  syringeWalk().to(app, 13);
  ASSERT_TRUE(app.visible("Yes Or No"));
  app.run("tap \"No Button\"\nframes 1");
  EXPECT_FALSE(app.visible("Yes Or No"));
  EXPECT_FALSE(app.visible("Dialogue Box"));
  EXPECT_FALSE(app.visible("Experiment Controls"));
  EXPECT_EQ(app.text("Line 1"), syringe_solution::line1);
  app.run(home);
  EXPECT_FALSE(app.visible("Leave Question Panel"));
  EXPECT_EQ(pendingScene(app), "Main Menu");
}
