#include <gtest/gtest.h>

#include "engine/pointer.h"
#include "keyboard_user.h"
#include "lesson_walk.h"
#include "syringe_walk.h"
#include "walk.h"

namespace {

std::vector<std::string> focusNames(AppHarness& app) {
  std::vector<std::string> names;
  for (engine::Object* o : engine::focusOrder(app.world())) names.push_back(o->name());
  return names;
}

std::string pendingScene(AppHarness& app) { return app.session().driverHooks().pendingScene(); }

}  // namespace

// From the main menu to the syringe, its whole walk with the texts of the tap walk, and home
// again, with keys only.
TEST(KeyboardWalk, SyringeFromTheMainMenuToFreeModeAndHome) {
  AppHarness app("Main Menu");
  KeyboardUser user(app);
  user.enterLesson("Boyles Button", "Syringe Button", "Syringe Selected");

  nlohmann::json steps = readWalk("syringe");
  ASSERT_EQ(steps["scene"], "Syringe Selected");
  int number = 0;
  for (const auto& step : steps["steps"]) {
    SCOPED_TRACE("step " + std::to_string(++number) + ": " + step.dump());
    if (step.contains("do")) {
      user.run(step["do"], step.contains("ignored"));
    } else if (step.contains("text")) {
      EXPECT_EQ(app.text(step["text"]), step["is"]);
    } else {
      EXPECT_EQ(app.visible(step["visible"]), step["is"].get<bool>());
    }
  }

  user.goHome();
}

// Tab visits what a person could tap, top to bottom and left to right, and nothing else.
TEST(KeyboardFocus, OrderSkipsWhatIsHiddenUnusableOrCovered) {
  struct Case {
    const char* what;
    const char* script;
    std::function<void(AppHarness&)> change;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases{
      {"all shown",
       "",
       [](AppHarness&) {},
       {"Settings Button", "Start Button", "About Button", "Quit Button"}},
      {"hidden",
       "",
       [](AppHarness& app) { app.object("Quit Button").setActive(false); },
       {"Settings Button", "Start Button", "About Button"}},
      {"not interactable",
       "",
       [](AppHarness& app) { app.object("About Button").buttonPart()->setInteractable(false); },
       {"Settings Button", "Start Button", "Quit Button"}},
      // The options button stands above the about panel's dim, but the keys stay in the panel.
      {"covered by the about panel",
       "tap \"About Button\"\nframes 60",
       [](AppHarness&) {},
       {"About Close", "Teacher Notes Button"}},
      {"covered by the options panel",
       "tap \"Settings Button\"\nframes 60",
       [](AppHarness&) {},
       {"Options Close", "Music Toggle", "Effects Toggle", "Read Aloud Toggle",
        "Classroom Toggle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app("Main Menu");
    app.run("frames 60");
    c.change(app);
    app.run(c.script);
    EXPECT_EQ(focusNames(app), c.order);
  }
}

TEST(KeyboardFocus, TabWrapsAroundBothWaysAndTheStateNamesTheFocus) {
  AppHarness app("Main Menu");
  KeyboardUser user(app);
  auto lines = app.run("state");
  EXPECT_TRUE(lines.front()["state"]["focus"].is_null());  // nothing is shown before a frame
  app.run("frames 2");
  std::vector<std::string> forward, backward;
  for (int i = 0; i < 6; ++i) {
    user.key("Tab");
    forward.push_back(user.focus());
  }
  for (int i = 0; i < 6; ++i) {
    user.key("Shift+Tab");
    backward.push_back(user.focus());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"About Button", "Quit Button", "Settings Button",
                                               "Start Button", "About Button", "Quit Button"}));
  EXPECT_EQ(backward, (std::vector<std::string>{"About Button", "Start Button", "Settings Button",
                                                "Quit Button", "About Button", "Start Button"}));
  lines = app.run("state");
  EXPECT_EQ(lines.front()["state"]["focus"], "Canvas/Start Button");
}

// Escape closes the panel on top and the focus goes back to the control that opened it.
TEST(KeyboardFocus, EscapeClosesAPanelAndTheFocusReturnsToItsOpener) {
  struct Case {
    const char* opener;
    const char* panel;
    const char* focusInside;
  };
  for (const Case& c : {Case{"About Button", "About Panel", "About Close"},
                        Case{"Settings Button", "Options Panel", "Options Close"}}) {
    SCOPED_TRACE(c.opener);
    AppHarness app("Main Menu");
    KeyboardUser user(app);
    app.run("frames 60");
    user.press(c.opener);
    app.run("frames 60");
    EXPECT_TRUE(app.visible(c.panel));
    EXPECT_EQ(user.focus(), c.focusInside);
    auto lines = user.key("Escape");
    EXPECT_EQ(events(lines, "sound").size(), 1u);  // the panel cue, as a tap on its close plays
    app.run("frames 60");
    EXPECT_FALSE(app.visible(c.panel));
    EXPECT_EQ(user.focus(), c.opener);
  }
}

TEST(KeyboardFocus, EscapeWithoutAPanelGoesBackOrDoesNothing) {
  {
    AppHarness app("Main Menu");
    app.run("frames 60");
    auto lines = app.run("key Escape");
    ASSERT_EQ(events(lines, "ignored").size(), 1u);
    EXPECT_EQ(events(lines, "ignored")[0]["reason"], "nothing to close or go back to");
  }
  {
    AppHarness app("Select Scientist");
    app.run("frames 60\nkey Escape\nframes 1");
    EXPECT_EQ(pendingScene(app), "Main Menu");
    EXPECT_EQ(app.world().activeSceneName(), "Loading Scene");
  }
  {
    AppHarness app("Syringe Selected");
    syringeWalk().to(app, 13);
    EXPECT_TRUE(app.visible("Yes Or No"));
    app.run("key Escape\nframes 1");  // the pop-up's No before the home button
    EXPECT_FALSE(app.visible("Dialogue Box"));
    EXPECT_EQ(app.world().activeSceneName(), "Syringe Selected");
  }
}

// In a lesson the focus waits for the Next button, and goes to the experiment's control when
// Next hides for it.
TEST(KeyboardFocus, ALessonFocusesNextAndThenTheControlThatNextWaitsFor) {
  AppHarness app("Syringe Selected");
  KeyboardUser user(app);
  app.settle(400);
  EXPECT_EQ(user.focus(), "Next Button");
  syringeWalk().to(app, 3);
  user.key("Return");
  app.run("frames 2");
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_EQ(user.focus(), "Slider");
  auto lines = user.key("Return");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "a slider moves with the arrow keys");
}

TEST(KeyboardSlider, StepsAreRoundAndWholeNumberSlidersMoveByOneAtLeast) {
  struct Case {
    float minimum, maximum;
    bool whole;
    float current;
    engine::Key key;
    float expected;
  };
  using engine::Key;
  const std::vector<Case> cases{
      {1, 4, false, 2.63f, Key::PageDown, 2.5f},  // a fifth of 3 is 0.6: steps of 0.5
      {1, 4, false, 2.5f, Key::PageDown, 2},
      {1, 4, false, 2.63f, Key::Left, 2.6f},  // a twentieth is 0.15: steps of 0.1
      {1, 4, false, 2.63f, Key::Right, 2.7f},
      {1, 4, false, 2, Key::Up, 2.1f},
      {1, 4, false, 2, Key::PageUp, 2.5f},
      {0, 1, false, 0.5f, Key::Down, 0.45f},
      {0, 100, false, 40, Key::Right, 45},
      {0, 100, false, 40, Key::PageDown, 20},
      {1, 4, true, 2, Key::Right, 3},  // a whole-number slider moves by 1 at least
      {1, 4, true, 2, Key::PageDown, 1},
      {1, 4, false, 2.63f, Key::Home, 1},
      {1, 4, false, 2.63f, Key::End, 4},
  };
  AppHarness app("Syringe Selected");
  engine::SliderPart& slider = *app.object("Slider").sliderPart();
  for (const Case& c : cases) {
    slider.minimum = c.minimum;
    slider.maximum = c.maximum;
    slider.wholeNumbers = c.whole;
    slider.current = c.current;
    EXPECT_FLOAT_EQ(engine::sliderStep(slider, c.key), c.expected)
        << c.minimum << ".." << c.maximum << " from " << c.current;
  }
}

// The arrows go through the slide's path: the lesson's gate opens as it does for a drag, and a
// slider the lesson has locked does not move.
TEST(KeyboardSlider, ArrowsMoveTheSliderAsADragDoes) {
  AppHarness app("Syringe Selected");
  KeyboardUser user(app);
  syringeWalk().to(app, 4);
  ASSERT_TRUE(user.focusOn("Slider"));
  auto lines = app.run("key Home\nkey End\nkey End\nframes 1");
  EXPECT_EQ(app.object("Slider").sliderPart()->current, 4);
  EXPECT_TRUE(app.visible("Next Button"));
  syringeWalk().to(app, 5);  // slides to 2 on its way
  ASSERT_FALSE(app.object("Slider").sliderPart()->interactable());
  EXPECT_FALSE(user.reachable("Slider"));
  app.object("Slider").sliderPart()->setInteractable(true);
  ASSERT_TRUE(user.focusOn("Slider"));
  app.object("Slider").sliderPart()->setInteractable(false);
  lines = app.run("key Left");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");
  EXPECT_EQ(app.object("Slider").sliderPart()->current, 2);
}

// Holding Space on the trigger sprays until it is let go, as the tap walk's two taps do.
TEST(KeyboardHold, SpaceHeldOnTheSprayTriggerSpraysUntilReleased) {
  LessonWalk walk{"SprayCanStoryLine", [](AppHarness& app, int page) {
                    if (page == 4) app.run("tap \"Trigger\"\nframes 300");
                  }};
  AppHarness tapped("Spray Paint Selected"), held("Spray Paint Selected");
  walk.to(tapped, 8);
  walk.to(held, 8);
  tapped.run("tap \"Trigger\"\nframes 100\ntap \"Trigger\"\nframes 1");
  KeyboardUser user(held);
  ASSERT_TRUE(user.focusOn("Trigger"));
  held.run("keydown Space\nframes 50");
  EXPECT_EQ(held.field("Lesson", "SprayCanStoryLine", "trigger"), 2);  // pressed while held
  held.run("frames 50\nkeyup Space\nframes 1");
  EXPECT_EQ(held.field("Lesson", "SprayCanStoryLine", "trigger"), 1);
  for (const char* field : {"pressure", "volume"})
    EXPECT_EQ(held.field("Lesson", "SprayCanStoryLine", field),
              tapped.field("Lesson", "SprayCanStoryLine", field))
        << field;
  EXPECT_EQ(held.object("Liquid").imagePart()->fill, tapped.object("Liquid").imagePart()->fill);
  EXPECT_TRUE(held.visible("Next Button"));
  // A short press leaves the trigger released and still opens the gate.
  held.run("key Space\nframes 1");
  EXPECT_EQ(held.field("Lesson", "SprayCanStoryLine", "trigger"), 1);
}

TEST(KeyboardRing, APointerPressHidesTheRingUntilTheNextKey) {
  AppHarness app("Main Menu");
  engine::Pointer pointer(app.world());
  app.run("frames 2");
  const engine::Keyboard& keyboard = app.world().keyboard();
  EXPECT_EQ(keyboard.ring(), nullptr);  // until the keyboard is used
  app.run("key Tab");
  EXPECT_EQ(keyboard.ring(), keyboard.focused());
  pointer.press({0, 500});
  pointer.release({0, 500});
  EXPECT_EQ(keyboard.ring(), nullptr);
  EXPECT_NE(keyboard.focused(), nullptr);
  app.run("key Tab");
  EXPECT_NE(keyboard.ring(), nullptr);
}

TEST(KeyboardDriver, AnUnknownKeyIsMalformed) {
  for (const char* line : {"key Enter", "key", "keydown Tab Tab", "keyup \"Space\""}) {
    AppHarness app("Main Menu");
    app.run(line);
    EXPECT_EQ(app.status(), 2) << line;
  }
}
