#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/focus_order.h"
#include "harness.h"
#include "keyboard_user.h"
#include "shell/scene_management.h"

// Where the focus goes after what a learner does with the keys alone: the next control to use
// has it, without a Tab.

namespace {

// A lesson's free mode worked by keys: `work` runs with the focus left where Set Initial put it.
struct FreeMode {
  std::string scene, control, work;
};

const std::vector<FreeMode>& freeModes() {
  static const std::vector<FreeMode> table{
      {"Syringe Selected", "Slider", "key Down\nframes 2"},
      {"Spray Paint Selected", "Trigger", "keydown Space\nframes 80\nkeyup Space\nframes 2"},
      {"Ball Selected", "Candle", "key Return\nframes 200\ntap \"Do Nothing\"\nwait 2"},
      {"Air Balloon Selected", "Thermo Slider", "key Up\nframes 2"},
      {"Pressure Cooker Selected", "Switcher", "key Return\nframes 100"},
  };
  return table;
}

// Whether `object` lies inside the object named `panel`.
bool inside(const engine::Object& object, const std::string& panel) {
  for (const engine::Object* o = &object; o; o = o->parent())
    if (o->name() == panel) return true;
  return false;
}

}  // namespace

// Set Initial hands the focus to the experiment control, and Get Final to Reset.
TEST(KeyboardTargets, SetInitialFocusesTheControlAndGetFinalFocusesReset) {
  for (const FreeMode& lesson : freeModes()) {
    SCOPED_TRACE(lesson.scene);
    AppHarness app(lesson.scene);
    KeyboardUser user(app);
    app.run("frames 3\ntap \"Skip Lesson\"\nframes 2");
    user.press("Set Initial");
    app.run("frames 1");
    EXPECT_EQ(user.focus(), lesson.control);
    user.run(lesson.work);
    user.press("Get Final");
    app.run("frames 1");
    EXPECT_EQ(user.focus(), "Reset Button");
    user.key("Return");
    app.run("frames 1");
    EXPECT_EQ(app.text("Line 1"), "");
  }
}

// On a page where the control may be used while Next shows, Next keeps the focus from the
// page's first typed character on, and Return goes on; the control has it only while Next is
// hidden.
TEST(KeyboardTargets, NextKeepsTheFocusWhileItShows) {
  struct Walk {
    std::string scene, component, control;
    std::vector<int> waits;  // the pages that hide Next until the control is worked
    int page;                // a page on which the control is usable beside Next
  };
  const Walk walks[] = {
      {"Syringe Selected", "SyringeStoryLine", "Slider", {4}, 6},
      {"Air Balloon Selected", "AirBalloonStoryLine", "Thermo Slider", {5}, 8},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.scene);
    AppHarness app(walk.scene);
    KeyboardUser user(app);
    auto page = [&] { return app.field("Lesson", walk.component, "dialoguepage").get<int>(); };
    app.settle(400);
    while (page() < walk.page) {
      int now = page();
      SCOPED_TRACE("page " + std::to_string(now));
      if (std::find(walk.waits.begin(), walk.waits.end(), now) != walk.waits.end()) {
        EXPECT_EQ(user.focus(), walk.control);
        user.key("Up");
        app.run("frames 1");
        ASSERT_TRUE(user.focusOn("Next Button"));
      }
      EXPECT_EQ(user.focus(), "Next Button");
      auto lines = user.key("Return");
      ASSERT_TRUE(events(lines, "ignored").empty()) << lines.front().dump();
      app.run("frames 5");  // the next page is typing: Next waits
      ASSERT_GT(page(), now);
      if (std::find(walk.waits.begin(), walk.waits.end(), page()) == walk.waits.end()) {
        EXPECT_EQ(user.focus(), "Next Button");
      }
      if (page() == walk.page) {
        EXPECT_TRUE(user.reachable(walk.control));
      }
      app.run("frames 400");
    }
    EXPECT_EQ(user.focus(), "Next Button");
    user.key("Return");
    app.run("frames 1");
    EXPECT_EQ(page(), walk.page + 1);
  }
}

// A chosen scientist hands the focus to its first experiment, also when another was chosen
// before.
TEST(KeyboardTargets, AChosenScientistFocusesItsFirstExperiment) {
  AppHarness app("Select Scientist");
  KeyboardUser user(app);
  app.run("frames 40");
  const std::pair<std::string, std::string> choices[] = {
      {"Charles Button", "Ball Button"},
      {"Boyles Button", "Syringe Button"},
      {"Gay-Lussacs Button", "Pressure Cooker Button"}};
  for (const auto& [card, first] : choices) {
    user.press(card);
    app.run("frames 1");
    EXPECT_EQ(user.focus(), first) << card;
    EXPECT_FALSE(user.reachable(card)) << "a chosen card is chosen already";
  }
}

// While a panel is open a whole round of Tab stays inside it, though a pointer could still reach
// the options button above its dim.
TEST(KeyboardTargets, TabStaysInsideTheOpenPanel) {
  struct Panel {
    std::string scene, open, panel;
  };
  const std::string notebook =
      "frames 3\ntap \"Skip Lesson\"\nframes 2\ntap \"Set Initial\"\nframes 60\n"
      "slide \"Slider\" 3\nframes 2\ntap \"Get Final\"\nframes 300\ntap \"Notebook Button\"\n"
      "frames 30";
  const Panel panels[] = {
      {"Syringe Selected", notebook, "Notebook Panel"},
      {"Syringe Selected", notebook + "\ntap \"Clear Notebook\"\nframes 30", "Clear Question"},
      {"Syringe Selected", "frames 60\ntap \"Settings Button\"\nframes 60", "Options Panel"},
      {"Main Menu", "frames 60\ntap \"About Button\"\nframes 60", "About Panel"},
      {"Main Menu",
       "frames 60\ntap \"About Button\"\nframes 60\ntap \"Settings Button\"\nframes 60",
       "Options Panel"},
  };
  for (const Panel& open : panels) {
    SCOPED_TRACE(open.scene + ": " + open.panel);
    AppHarness app(open.scene);
    KeyboardUser user(app);
    app.run(open.open);
    ASSERT_TRUE(app.visible(open.panel));
    std::vector<engine::Object*> order = engine::focusOrder(app.world());
    ASSERT_FALSE(order.empty());
    for (std::size_t i = 0; i <= order.size(); ++i) {
      user.key("Tab");
      const engine::Object* focused = app.world().keyboard().focused();
      ASSERT_NE(focused, nullptr);
      EXPECT_TRUE(inside(*focused, open.panel)) << focused->path();
    }
  }

  // The advertisement: only its own controls.
  AppHarness app("Main Menu", 1, "fill", 1);
  KeyboardUser user(app);
  app.run("frames 2");
  SceneManagement::scenename = "Syringe Selected";
  app.run("load \"Loading Scene\"\nframes 1\nwait 1.05");
  ASSERT_NE(app.world().overlay(), nullptr);
  for (int i = 0; i < 4; ++i) {
    user.key("Tab");
    ASSERT_NE(app.world().keyboard().focused(), nullptr);
    EXPECT_TRUE(inside(*app.world().keyboard().focused(), app.world().overlay()->name()));
  }
}
