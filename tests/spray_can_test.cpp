#include <gtest/gtest.h>

#include "harness.h"
#include "lesson_walk.h"
#include "notebook_check.h"
#include "platform/format.h"
#include "walk_texts.h"

namespace {

// Component name under which field and invoke look the lesson up on the Lesson object; with a name
// that matches nothing, invoke would silently call nothing.
const char* const lesson = "SprayCanStoryLine";
const char* const bar = "\n\n\n\n\n\n\n─────────── = ─────────";
const char* const strokes = "\n\n\n\n\n\n\t\t\t\t\t\t\t\t  ────\n\t\t\t\t\t\t\t\t\t ────";

nlohmann::json field(AppHarness& app, const std::string& name) {
  return app.field("Lesson", lesson, name);
}

// 1 is released and 2 is pressed. The level runs from 1 for a full can down towards 0, and the two
// heights are local y positions: the trigger sits at 272 when released and 258 when pressed.
int triggerOf(AppHarness& app) { return field(app, "trigger"); }
float levelOf(AppHarness& app) { return app.object("Liquid").imagePart()->fillAmount(); }
float triggerY(AppHarness& app) { return app.object("Trigger").localPosition().y; }
float surfaceY(AppHarness& app) { return app.object("Liquid Collider").localPosition().y; }
bool interactable(AppHarness& app, const std::string& name) {
  return app.object(name).buttonPart()->interactable();
}

// The paint level after spraying frames from a full can, stepped as the can does it in 32-bit
// floats: each frame adds 0.05 atm, the volume follows Boyle's law through 35 ml at 1 atm, and
// the level shows the volume.
float levelAfter(int frames) {
  float pressure = 1;
  float volume = 35;
  for (int i = 0; i < frames; ++i) {
    pressure += 0.05f;
    volume = 1.0f * 35.0f / pressure;
  }
  return volume / 35.0f;
}

// The guided lesson from page 1: on page 4 the trigger is pressed and the demo limit lets it
// go; on page 8 it sprays for `sprayFrames` frames and is tapped again.
LessonWalk guided(int sprayFrames = 100) {
  // to() stops on arriving at a page, before this action runs for it, so a test can look at page 4
  // or 8 untouched. The count is captured by value because the walk outlives this call.
  return {
      lesson, [sprayFrames](AppHarness& app, int page) {
        // 300 frames outlast the 201 that the demo sprays, so the trigger has been let go again
        // before the walk moves on.
        if (page == 4) app.run("tap \"Trigger\"\nframes 300");
        if (page == 8)
          app.run("tap \"Trigger\"\nframes " + std::to_string(sprayFrames) + "\ntap \"Trigger\"");
      }};
}

// Calls an operation of the lesson that no control of the scene is bound to.
void invoke(AppHarness& app, const std::string& operation) {
  // The operation must exist under the given name, since the result of the lookup is used at once.
  for (engine::ComponentSlot& slot : app.object("Lesson").components())
    if (slot.info->name == lesson)
      slot.info->operation(operation)->invoke(slot.component.get(), {});
}

}  // namespace

TEST(SprayCan, GuidedWalkGivesEveryTextExactly) {
  AppHarness app("Spray Paint Selected");
  expectWalkTexts(app, guided(), 13, {8, "Volume Reading", "5.22 ml"}, walk_texts::sprayCan);
  EXPECT_EQ(app.text("Line 2"), bar);
  EXPECT_EQ(app.text("Line 3"), strokes);
  EXPECT_TRUE(app.visible("Yes Or No"));
  auto lines = app.run("tap \"Next Button\"");
  ASSERT_EQ(events(lines, "ignored").size(), 1u);
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "covered by Yes Or No");
}

TEST(SprayCan, NextButtonWaitsForTheTriggerOnPagesFourAndEight) {
  AppHarness app("Spray Paint Selected");
  guided().to(app, 4);
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_TRUE(app.visible("Arrow"));
  app.run("tap \"Trigger\"\nframes 1");
  EXPECT_TRUE(app.visible("Next Button"));
  EXPECT_FALSE(app.visible("Arrow"));
  guided().to(app, 8);
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_TRUE(app.visible("Arrow"));
  app.run("tap \"Trigger\"\nframes 1");
  EXPECT_TRUE(app.visible("Next Button"));
  EXPECT_FALSE(app.visible("Arrow"));
}

// The trigger is looked at on arrival, so pages 4 and 8 are seen before the walk's own action
// presses it. The loop ends on page 13, where the tap below must be ignored.
TEST(SprayCan, TriggerIsUsableOnPagesFourAndEightOnly) {
  AppHarness app("Spray Paint Selected");
  std::vector<int> usable;
  app.settle(400);
  for (int page = 1; page <= 13; ++page) {
    guided().to(app, page);
    app.run("frames 1");
    if (interactable(app, "Trigger")) usable.push_back(page);
  }
  EXPECT_EQ(usable, (std::vector<int>{4, 8}));
  auto lines = app.run("tap \"Trigger\"");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");
}

TEST(SprayCan, PressedTriggerSpraysUntilTheDemoLimitOnPageFour) {
  AppHarness app("Spray Paint Selected");
  guided().to(app, 4);
  auto lines = app.run("tap \"Trigger\"\nframes 1");
  EXPECT_TRUE(events(lines, "sound").empty());  // the trigger makes no sound of its own
  EXPECT_EQ(triggerOf(app), 2);
  EXPECT_FLOAT_EQ(triggerY(app), 258);
  EXPECT_FLOAT_EQ(app.object("Pressurized Gas").particlePart()->speed, 1);
  EXPECT_FLOAT_EQ(app.object("Spray Effect").particlePart()->rate, 250);
  EXPECT_EQ(levelOf(app), levelAfter(1));

  // The level is compared with 0.6 in double precision, before each frame's spraying.
  int demoFrames = 0;
  while (static_cast<double>(levelAfter(demoFrames)) >= 0.6) ++demoFrames;
  int sprayed = 1;
  while (triggerOf(app) == 2 && sprayed < 400) {
    app.run("frames 1");
    if (triggerOf(app) == 2) ++sprayed;
  }
  EXPECT_EQ(sprayed, demoFrames);
  // The volume falls fastest at first: below 0.6 of the can after 14 frames, at 1.70 atm.
  EXPECT_EQ(sprayed, 14);
  EXPECT_EQ(levelOf(app), levelAfter(demoFrames));
  EXPECT_FLOAT_EQ(triggerY(app), 272);
  EXPECT_FLOAT_EQ(app.object("Pressurized Gas").particlePart()->speed, 0.3f);
  EXPECT_FLOAT_EQ(app.object("Spray Effect").particlePart()->rate, 0);

  // A later press is undone by the next frame before any paint goes.
  float pressure = field(app, "pressure");
  app.run("tap \"Trigger\"\nframes 1");
  EXPECT_EQ(triggerOf(app), 1);
  EXPECT_EQ(levelOf(app), levelAfter(demoFrames));
  EXPECT_EQ(field(app, "pressure").get<float>(), pressure);
}

TEST(SprayCan, PageEightSpraysDownToFiveHundredths) {
  AppHarness app("Spray Paint Selected");
  guided().to(app, 8);
  app.run("tap \"Trigger\"\nframes 600");
  int frames = 0;
  while (levelAfter(frames) > 0.05f) ++frames;
  EXPECT_EQ(levelOf(app), levelAfter(frames));
  // Beyond that, a pressed trigger shows no spray and moves nothing, while the gas races on.
  float pressure = field(app, "pressure");
  float volume = field(app, "volume");
  float surface = surfaceY(app);
  EXPECT_GT(surface, -202.5f);  // the paint runs out before its surface reaches the floor
  EXPECT_GT(volume, 0);
  app.run("frames 10");
  EXPECT_EQ(triggerOf(app), 2);
  EXPECT_EQ(field(app, "pressure").get<float>(), pressure);
  EXPECT_EQ(field(app, "volume").get<float>(), volume);
  EXPECT_EQ(surfaceY(app), surface);
  EXPECT_FLOAT_EQ(app.object("Spray Effect").particlePart()->rate, 0);
  EXPECT_FLOAT_EQ(app.object("Pressurized Gas").particlePart()->speed, 1);

  // Leaving page 8 releases the trigger and takes the final state.
  guided().next(app);
  EXPECT_EQ(triggerOf(app), 1);
  EXPECT_FLOAT_EQ(triggerY(app), 272);
  EXPECT_EQ(field(app, "p2").get<float>(), platform::roundedF2(pressure));
  float p1 = field(app, "p1"), v1 = field(app, "v1");
  EXPECT_EQ(field(app, "v2").get<float>(), p1 * v1 / platform::roundedF2(pressure));
  EXPECT_EQ(app.text("Text"),
            "You exerted a total of 20.05 atm pressure. And we'll just substitute the values from "
            "the formula.");
}

TEST(SprayCan, NoSprayingOnPageEightLeavesTheValuesAsTheyWere) {
  AppHarness app("Spray Paint Selected");
  guided(0).to(app, 12);  // page 8: pressed and released within one frame
  EXPECT_EQ(field(app, "p2"), field(app, "p1"));
  EXPECT_EQ(field(app, "v2"), field(app, "v1"));
  EXPECT_EQ(
      app.text("Text"),
      "Now, we found out that a spray paint can is filled with liquid paint up to 20.59 ml at "
      "1.70 atm pressure, and will be reduced down to 20.59 ml if you exerted a total of "
      "1.70 atm pressure.");
}

TEST(SprayCan, ForcedReleaseOfAReleasedTriggerKeepsItReleased) {
  AppHarness app("Spray Paint Selected");
  guided().to(app, 8);
  ASSERT_FALSE(app.visible("Next Button"));
  ASSERT_EQ(triggerOf(app), 1);
  // The object is moved to the pressed height while the state stays 1. An operation that merely
  // toggled would turn the state to 2; this one must leave it and still put the trigger back at
  // 272.
  app.object("Trigger").setLocalPosition({0, 258, 0});
  invoke(app, "Trigger_Off_Only");
  EXPECT_EQ(triggerOf(app), 1);
  EXPECT_FLOAT_EQ(triggerY(app), 272);
  // The guide steps of page 8 run all the same.
  EXPECT_TRUE(app.visible("Next Button"));
  EXPECT_FALSE(app.visible("Arrow"));

  // A pressed trigger is released.
  app.run("tap \"Trigger\"\nframes 1");
  ASSERT_EQ(triggerOf(app), 2);
  invoke(app, "Trigger_Off_Only");
  EXPECT_EQ(triggerOf(app), 1);
  EXPECT_FLOAT_EQ(triggerY(app), 272);
}

TEST(SprayCan, SkipOnPageOneEntersTheFreeModeWithAFullCan) {
  AppHarness app("Spray Paint Selected");
  app.run("frames 3");
  auto lines = app.run("tap \"Skip Lesson\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);  // the cue of Reset
  EXPECT_EQ(guided().page(app), 13);
  EXPECT_FALSE(app.visible("Dialogue Box"));
  EXPECT_TRUE(app.visible("Experiment Controls"));
  EXPECT_TRUE(app.object("Next Button").activeSelf());
  EXPECT_FALSE(app.visible("Arrow"));
  EXPECT_EQ(levelOf(app), 1);
  EXPECT_EQ(surfaceY(app), 61.89999f);
  EXPECT_EQ(triggerOf(app), 1);
  app.run("frames 100");
  EXPECT_EQ(app.text("Text"), "");
  EXPECT_TRUE(interactable(app, "Trigger"));
}

// The buttons unlock in order: Set Initial records P₁ and V₁, a press of the trigger after that
// enables Get Final, and Get Final writes the solution and locks the trigger until Reset.
TEST(SprayCan, FreeModeSolvesTheExampleAndResetRefillsTheCan) {
  AppHarness app("Spray Paint Selected");
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1");
  // A press and release before Set Initial enables nothing; no frame passes, so no paint goes.
  app.run("tap \"Trigger\"\ntap \"Trigger\"\nframes 1");
  EXPECT_FALSE(interactable(app, "Get Final"));
  auto lines = app.run("tap \"Set Initial\"\nframes 60");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  EXPECT_EQ(app.text("Line 1"), "P₁ = 1.00 atm\nV₁ = 35.00 ml\n");
  EXPECT_FALSE(interactable(app, "Get Final"));

  // 80 frames of spraying take the can to 5.00 atm: 1.00 atm × 35.00 ml / 5.00 atm = 7.00 ml.
  app.run("tap \"Trigger\"");
  EXPECT_TRUE(interactable(app, "Get Final"));
  app.run("frames 80");
  lines = app.run("tap \"Get Final\"\nframes 5");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  // Get Final lets go of the trigger itself, so no more spraying follows the pressure used in the
  // solution.
  EXPECT_EQ(triggerOf(app), 1);
  EXPECT_FALSE(interactable(app, "Get Final"));
  // The bars and strokes wait for the solution text above them.
  EXPECT_EQ(app.text("Line 2"), "");
  EXPECT_EQ(app.text("Line 3"), "");
  app.run("frames 400");
  EXPECT_EQ(app.text("Line 1"),
            "P₁ = 1.00 atm\nV₁ = 35.00 ml\n"
            "P₂ = 5.00 atm\n\n"
            "( 1.00 atm )( 35.00 ml )     =     ( 5.00 atm )( V₂ )\n\n"
            "( 1.00 atm )( 35.00 ml )          ( 5.00 atm )( V₂ )\n"
            "          5.00 atm                   5.00 atm"
            "\n\nV₂ = 7.00 ml");
  EXPECT_EQ(app.text("Line 2"), bar);
  EXPECT_EQ(app.text("Line 3"), strokes);
  EXPECT_FALSE(interactable(app, "Trigger"));
  lines = app.run("tap \"Trigger\"");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");

  lines = app.run("tap \"Reset Button\"\nframes 1");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  for (const char* line : {"Line 1", "Line 2", "Line 3"}) EXPECT_EQ(app.text(line), "") << line;
  // The recorded values are cleared to 0, while pressure and volume go back to the full can's 1
  // atm and 35 ml.
  for (const char* value : {"p1", "p2", "v1", "v2"}) EXPECT_EQ(field(app, value), 0) << value;
  EXPECT_EQ(field(app, "pressure"), 1);
  EXPECT_EQ(field(app, "volume"), 35);
  EXPECT_EQ(levelOf(app), 1);
  EXPECT_EQ(surfaceY(app), 61.89999f);
  EXPECT_EQ(field(app, "liqcolpos")[1].get<float>(), 61.89999f);
  EXPECT_TRUE(app.visible("Pressurized Gas"));
  // The gas effect starts again: its particles are all new.
  const auto& gas = app.object("Pressurized Gas").particlePart()->particles;
  // Without this the loop below would also pass on an effect that had no particles at all.
  EXPECT_FALSE(gas.empty());
  for (const engine::Particle& particle : gas) EXPECT_LT(particle.age, 0.1f);
  EXPECT_TRUE(interactable(app, "Trigger"));
  EXPECT_TRUE(interactable(app, "Set Initial"));
  EXPECT_FALSE(interactable(app, "Get Final"));
}

// The frame after Reset is what shows the release: a trigger still pressed would spray in it and
// leave the level at 0.998 and the pressure at 1.05.
TEST(SprayCan, ResetReleasesAPressedTrigger) {
  AppHarness app("Spray Paint Selected");
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Trigger\"\nframes 30");
  ASSERT_EQ(triggerOf(app), 2);
  ASSERT_LT(levelOf(app), 1);
  app.run("tap \"Reset Button\"\nframes 1");
  EXPECT_EQ(triggerOf(app), 1);
  EXPECT_FLOAT_EQ(triggerY(app), 272);
  EXPECT_EQ(levelOf(app), 1);
  EXPECT_EQ(field(app, "pressure"), 1);
  EXPECT_FLOAT_EQ(app.object("Spray Effect").particlePart()->rate, 0);
}

// The walk handed to the check must be built like the one just taken: with another spray count it
// would lead to other values than 16.05 atm and 19.95 ml.
TEST(SprayCan, TheGuidedWalkLeavesOneTrialInTheNotebookWithTheBoardsValues) {
  AppHarness app("Spray Paint Selected");
  guided().to(app, 13);
  expectOneTrialOfTheWalk(app, "Spray Paint Selected", guided());
}
