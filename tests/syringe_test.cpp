/*
 * Drives the syringe scene through scripted taps, slides and frames, then compares its texts, its
 * controls and the story line's fields with exact values. Each test builds its own app, so nothing
 * carries over between tests. The guided walk takes the app to a page, moving the slider on the
 * way where the lesson asks for it, and the test then acts on that page. Expected figures come
 * from a constant product of pressure and volume, 2.37 atm × 3.63 ml, with the volume one more
 * than the slider's value.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "lesson_walk.h"
#include "notebook_check.h"
#include "platform/format.h"
#include "syringe_walk.h"
#include "walk.h"

namespace {

using namespace syringe_solution;

// The walk object holds no progress; the page reached lives in the app. A later call therefore
// goes on from where the last one stopped.
LessonWalk guided() { return syringeWalk(); }

}  // namespace

TEST(Syringe, TypesEachPageOneCharacterPerFrame) {
  AppHarness app("Syringe Selected");
  // Decoded to code points because the typing advances by characters, while the size of a UTF-8
  // string counts bytes.
  const std::u32string page1 = platform::decodeUtf8(
      "Boyle's law states that the pressure of a given mass of an ideal gas is inversely "
      "proportional to its volume at a constant temperature.");
  app.run("frames 1");
  EXPECT_EQ(platform::decodeUtf8(app.text("Text")).size(), 1u);
  // One frame has already run, so nine more make ten characters.
  app.run("frames 9");
  EXPECT_EQ(platform::decodeUtf8(app.text("Text")).size(), 10u);
  EXPECT_FALSE(app.object("Next Button").buttonPart()->interactable());
  app.settle(400);
  EXPECT_EQ(platform::decodeUtf8(app.text("Text")), page1);
  EXPECT_TRUE(app.object("Next Button").buttonPart()->interactable());
}

// The guided walk from page 1 to a result in free mode, every text exact: the same steps and
// expectations as the browser's walk.
TEST(Syringe, GuidedWalkGivesEveryTextExactly) {
  nlohmann::json steps = readWalk("syringe");
  // The scene name, the steps and the expected texts come from the walk's data, so a changed
  // wording is updated there and not here.
  AppHarness app(steps["scene"]);
  walk(app, steps["steps"]);
}

TEST(Syringe, NextButtonWaitsForTheSliderOnPagesFourAndEight) {
  AppHarness app("Syringe Selected");
  guided().to(app, 3);
  guided().next(app);  // leaves page 3
  EXPECT_EQ(guided().page(app), 4);
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_TRUE(app.visible("Arrow"));
  auto lines = app.run("tap \"Next Button\"");
  // A hidden button is refused as not active; a visible but disabled one gives "not interactable"
  // instead. The reason thus proves that the button is gone, not merely greyed out.
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "no such active object");
  app.run("slide \"Slider\" 1.5\nframes 1");
  EXPECT_TRUE(app.visible("Next Button"));
  EXPECT_FALSE(app.visible("Arrow"));
  EXPECT_EQ(app.text("Volume Text and Value"), "Volume = 2.50 ml");
  guided().to(app, 8);
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_TRUE(app.visible("Arrow"));
}

TEST(Syringe, SliderIsUsableOnPagesFourSixAndEightOnly) {
  AppHarness app("Syringe Selected");
  std::vector<int> usable;
  app.settle(400);
  // One app goes through the pages in rising order, with each call continuing from the page
  // before.
  for (int page = 1; page <= 13; ++page) {
    guided().to(app, page);
    app.run("frames 1");
    if (app.object("Slider").sliderPart()->interactable()) usable.push_back(page);
  }
  EXPECT_EQ(usable, (std::vector<int>{4, 6, 8}));
}

TEST(Syringe, EqualFinalVolumeTakesTheDecreasedAndIncreasingWordings) {
  AppHarness app("Syringe Selected");
  guided().to(app, 8);
  // The slider already stands at 2 from page 4, so it goes to 3 and back. It has moved, which page
  // 8 waits for, yet the final volume equals the initial 3.00 ml. Leaving with next() skips the
  // walk's own slide to 3, which would end at 4.00 ml.
  app.run("slide \"Slider\" 3\nframes 1\nslide \"Slider\" 2\nframes 1");
  guided().next(app);
  EXPECT_EQ(app.text("Text"),
            "The volume decreased down to 3.00 ml. And we'll just substitute the values from the "
            "formula.");
  guided().to(app, 12);
  EXPECT_EQ(app.text("Text"),
            "Now, we found out that a syringe has a volume of 3.00 ml, at 2.87 atm pressure. And "
            "the pressure would increase up to 2.87 atm if volume is compressed to 3.00 ml.");
}

TEST(Syringe, ParticleSpeedFollowsTheOpenBands) {
  struct Case {
    float value;
    float speed;
  };
  AppHarness app("Syringe Selected");
  guided().to(app, 4);
  app.run("frames 1");
  // Taken before any slide of this test, as the first case expects a slider at 1 to leave this
  // speed untouched.
  float before = app.object("Gas Particles").particlePart()->speed;
  // Band ends leave the speed alone; 4 is exact.
  for (Case c : {Case{1, before}, Case{1.5f, 1.5f}, Case{2, 1.5f}, Case{2.5f, 1.1f}, Case{3, 1.1f},
                 Case{3.5f, 0.7f}, Case{4, 0.3f}}) {
    app.run("slide \"Slider\" " + std::to_string(c.value) + "\nframes 1");
    EXPECT_FLOAT_EQ(app.object("Gas Particles").particlePart()->speed, c.speed) << c.value;
    EXPECT_FLOAT_EQ(app.field("Lesson", "SyringeStoryLine", "volume").get<float>(), c.value + 1);
    // At slider 2 the volume is 3, giving 8.6031 / 3, about 2.87 atm; at 4 it is 5, giving about
    // 1.72 atm.
    EXPECT_FLOAT_EQ(app.field("Lesson", "SyringeStoryLine", "pressure").get<float>(),
                    2.37f * 3.63f / (c.value + 1));
  }
}

TEST(Syringe, SkipOnPageOneEntersTheFreeModeWithTheDefaults) {
  AppHarness app("Syringe Selected");
  app.run("frames 3");
  auto lines = app.run("tap \"Skip Lesson\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);  // the cue of Reset
  EXPECT_FALSE(app.visible("Dialogue Box"));
  EXPECT_EQ(app.text("Text"), "");
  EXPECT_EQ(guided().page(app), 13);
  EXPECT_TRUE(app.visible("Experiment Controls"));
  EXPECT_TRUE(app.object("Set Initial").buttonPart()->interactable());
  EXPECT_FALSE(app.object("Get Final").buttonPart()->interactable());
  app.run("frames 100");
  EXPECT_EQ(app.text("Text"), "");  // the continue question is never typed

  app.run("tap \"Set Initial\"\nframes 60");
  EXPECT_EQ(app.text("Line 1"), "P₁ = 2.37 atm\nV₁ = 3.63 ml\n");
  EXPECT_FALSE(app.object("Get Final").buttonPart()->interactable());
  // Get Final needs a slider move made after Set Initial; Set Initial alone left it disabled just
  // above.
  app.run("slide \"Slider\" 1\nframes 1");
  EXPECT_TRUE(app.object("Get Final").buttonPart()->interactable());
}

TEST(Syringe, FreeModeSolvesLikeTheGuidedWalkAndResetClearsIt) {
  AppHarness app("Syringe Selected");
  guided().to(app, 13);
  auto lines = app.run("tap \"Yes Button\"\nframes 1");
  EXPECT_EQ(app.text("Line 1"), "");
  app.run("slide \"Slider\" 2\nframes 1");  // before Set Initial: no Get Final
  EXPECT_FALSE(app.object("Get Final").buttonPart()->interactable());
  // Slider 2 and then 3 repeat the guided walk's volumes, 3.00 ml and 4.00 ml, so its solution
  // constants apply here too. With a single frame run, the initial lines are still being typed
  // when Get Final is tapped.
  app.run("tap \"Set Initial\"\nslide \"Slider\" 3\nframes 1");
  EXPECT_TRUE(app.object("Get Final").buttonPart()->interactable());
  // Get Final straight after Set Initial: the earlier chain completes first, never interleaves.
  app.run("tap \"Get Final\"\nframes 400");
  // The final volume has to follow the complete initial lines, which shows that the second chain
  // neither overwrote nor cut short the first.
  EXPECT_EQ(app.text("Line 1"), std::string(initialLine1) + "V₂ = 4.00 ml");
  EXPECT_EQ(app.text("Line 2"), line2);
  EXPECT_EQ(app.text("Line 3"), line3);
  EXPECT_EQ(app.text("Line 4"), line4);
  app.run("frames 1");
  EXPECT_FALSE(app.object("Slider").sliderPart()->interactable());
  lines = app.run("slide \"Slider\" 1");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");

  lines = app.run("tap \"Reset Button\"\nframes 1");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  for (const char* line : {"Line 1", "Line 2", "Line 3", "Line 4"}) EXPECT_EQ(app.text(line), "");
  for (const char* value : {"p1", "p2", "v1", "v2"})
    EXPECT_EQ(app.field("Lesson", "SyringeStoryLine", value), 0) << value;
  EXPECT_TRUE(app.object("Slider").sliderPart()->interactable());
  EXPECT_TRUE(app.object("Set Initial").buttonPart()->interactable());
  EXPECT_FALSE(app.object("Get Final").buttonPart()->interactable());
}

TEST(Syringe, EveryLessonButtonPlaysTheButtonCue) {
  AppHarness app("Syringe Selected");
  // Next Button is disabled while page 1 types, so a tap before the text is complete would be
  // ignored and play no cue.
  app.settle(400);
  for (const char* button : {"Next Button"}) {
    auto lines = app.run(std::string("tap \"") + button + "\"");
    auto sounds = events(lines, "sound");
    ASSERT_EQ(sounds.size(), 1u) << button;
    EXPECT_EQ(sounds[0]["clip"], "Sounds/SFXUniversalButton");
    EXPECT_EQ(sounds[0]["channel"], "Button & Panel");
  }
  EXPECT_FALSE(app.visible("Skip Lesson"));  // hidden as page 1 is left
  app.run("tap \"Skip Lesson\"");
  // Forced active again because leaving page 1 hid it, and the cue can be heard only from a button
  // that takes the tap.
  app.object("Skip Lesson").setActive(true);
  auto lines = app.run("tap \"Skip Lesson\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  for (const char* button : {"Set Initial", "Reset Button"}) {
    lines = app.run(std::string("frames 1\ntap \"") + button + "\"");
    EXPECT_EQ(events(lines, "sound").size(), 1u) << button;
  }
}

// Leaving a page that launches no chain lets a chain still typing go on at its own pace.
TEST(Syringe, APageWithoutASolutionLetsTheChainTypeOn) {
  AppHarness app("Syringe Selected");
  guided().to(app, 10);
  app.run("tap \"Next Button\"\nframes 5");  // leaving page 10 starts the result and the strokes
  engine::Object& lesson = app.object("Lesson");
  platform::Component* story = lesson.component("SyringeStoryLine");
  // Calls the operation directly, since Next Button cannot be tapped while a page is typing. The
  // operation is looked up on the first component but invoked on the story line, so
  // SyringeStoryLine must stay the first component of "Lesson".
  lesson.components().front().info->operation("Next_Clicked")->invoke(story, {});  // leaves 11
  // Makes sure that the chain is still unfinished once page 11 is left; otherwise the checks after
  // 200 frames would prove nothing about it typing on.
  EXPECT_NE(app.text("Line 2"), line2);
  app.run("frames 200");
  EXPECT_EQ(app.text("Line 2"), line2);
  EXPECT_EQ(app.text("Line 4"), line4);
}

TEST(Syringe, TheGuidedWalkLeavesOneTrialInTheNotebookWithTheBoardsValues) {
  AppHarness app("Syringe Selected");
  // Page 13 comes after both slider moves, so the two states are settled: 3.00 ml at 2.87 atm and
  // 4.00 ml at 2.15 atm.
  guided().to(app, 13);
  expectOneTrialOfTheWalk(app, "Syringe Selected", guided());
}
