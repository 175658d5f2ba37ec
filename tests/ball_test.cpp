#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "lesson_walk.h"
#include "notebook_check.h"
#include "platform/format.h"
#include "walk_texts.h"

namespace {

const char* const lesson = "BallStoryLine";
const char* const bothBars = "\n\n\n\n\n─────  =  ────\n\n\n──────────── = ─────────";
const char* const strokes =
    "\n\n\n\n\n\n\n\t\t\t\t\t\t\t\t\t\t  ────    \n\t\t\t\t\t\t\t\t\t  ────        ";

nlohmann::json field(AppHarness& app, const std::string& name) {
  return app.field("Lesson", lesson, name);
}
float number(AppHarness& app, const std::string& name) { return field(app, name).get<float>(); }
bool interactable(AppHarness& app, const std::string& name) {
  return app.object(name).buttonPart()->interactable();
}
bool flag(AppHarness& app, const std::string& object, const std::string& name) {
  return app.object(object).animatorPart()->getBool(name);
}
float ballScale(AppHarness& app) { return app.object("Ball").localScale().x; }
float particleSpeed(AppHarness& app) { return app.object("Gas Particles").particlePart()->speed; }

// The complete worked solution as "Line 1" holds it after Set Initial and Get Final.
std::string solution(const std::string& v1, const std::string& t1, const std::string& t2,
                     const std::string& v2) {
  return "V₁ = " + v1 + " in³\nT₁ = " + t1 + " K\nT₂ = " + t2 + " K\n\n" + v1 +
         " in³          V₂\n" + t1 + " K          " + t2 + " K\n\n( " + t2 + " K )( " + v1 +
         " in³ )          ( V₂ )( " + t2 + " K )\n          " + t1 + " K                     " +
         t2 + " K\n\nV₂ = " + v2 + " in³";
}

// The guided lesson, each page read once typed; the test reads page 1 itself. Pages 5 and 6
// heat the ball up to its limit, page 7 (the cooling) is read for 300 frames only, and on page
// 10 the candle burns for 200 frames.
LessonWalk guided() {
  return {.component = lesson,
          .work =
              [](AppHarness& app, int page) {
                if (page == 10) app.run("tap \"Candle\"\nframes 200");
              },
          .readingFrames = [](int page) { return page == 6 ? 300 : 400; },
          .reading = LessonWalk::Reading::Never};
}

// Skips to the free mode with the ball as the scene starts it: 25 ºC and 400 in³.
void skipToFreeMode(AppHarness& app) { app.run("frames 3\ntap \"Skip Lesson\"\nframes 1"); }

// The gas follows Charles' law through 400 in³ at 25 ºC whatever the learner does.
void expectVolumeByCharlesLaw(AppHarness& app, const std::string& when) {
  double kelvin = number(app, "temperature") + 273.15;
  EXPECT_NEAR(number(app, "volume"), 400 * kelvin / 298.15, 1e-3) << when;
}

}  // namespace

TEST(Ball, GuidedWalkGivesEveryTextExactly) {
  AppHarness app("Ball Selected");
  expectWalkTexts(app, guided(), 15, {10, "Volume Reading", "400.67 in³"}, walk_texts::ball);
  EXPECT_EQ(app.text("Line 2"), bothBars);
  EXPECT_EQ(app.text("Line 3"), strokes);
  EXPECT_TRUE(app.visible("Yes Or No"));
  EXPECT_TRUE(app.visible("Gas Particles"));
  auto lines = app.run("tap \"Next Button\"");
  ASSERT_EQ(events(lines, "ignored").size(), 1u);
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "covered by Yes Or No");
}

TEST(Ball, OnlyTheCandleAnswersAndOnlyOnPageTen) {
  AppHarness app("Ball Selected");
  app.settle(400);
  std::vector<std::string> usable;
  for (int page = 1; page <= 15; ++page) {
    guided().to(app, page);
    app.run("frames 1");
    for (const char* button : {"Candle", "Ice Cubes", "Do Nothing"})
      if (interactable(app, button)) usable.push_back(std::to_string(page) + " " + button);
  }
  EXPECT_EQ(usable, (std::vector<std::string>{"10 Candle"}));
}

TEST(Ball, PageTenWaitsForTheCandle) {
  AppHarness app("Ball Selected");
  app.settle(400);
  guided().to(app, 9);
  EXPECT_FALSE(flag(app, "Candle", "PickMe"));
  guided().next(app);  // leaves page 9
  EXPECT_EQ(guided().page(app), 10);
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_TRUE(flag(app, "Candle", "PickMe"));
  EXPECT_EQ(app.object("Candle").animatorPart()->state(), "PickMe");
  EXPECT_EQ(events(app.run("tap \"Ice Cubes\""), "ignored").size(), 1u);
  EXPECT_EQ(events(app.run("tap \"Next Button\""), "ignored")[0]["reason"],
            "no such active object");

  app.run("tap \"Candle\"\nframes 30");
  EXPECT_TRUE(app.visible("Next Button"));
  EXPECT_FALSE(flag(app, "Candle", "PickMe"));
  EXPECT_TRUE(flag(app, "Candle", "HeatUp"));
  EXPECT_EQ(app.object("Candle").animatorPart()->state(), "Burning");
  guided().next(app);  // leaving page 10 puts the candle out
  EXPECT_FALSE(flag(app, "Candle", "HeatUp"));
}

TEST(Ball, LeavingPageTenBeforeTheFirstStepKeepsTheInitialValues) {
  AppHarness app("Ball Selected");
  app.settle(400);
  guided().to(app, 10);
  float scale = ballScale(app);
  app.run("tap \"Candle\"\nframes 90");  // under 1.6 s: no step has landed yet
  EXPECT_EQ(ballScale(app), scale);
  guided().next(app);
  EXPECT_EQ(app.text("Text"),
            "The temperature increased up to 15.10 ºC which is 288.25 K in kelvin. And we'll just "
            "substitute the values from the formula.");
  EXPECT_EQ(number(app, "t2"), number(app, "t1"));
  EXPECT_EQ(platform::formatF2(number(app, "v2")), platform::formatF2(number(app, "v1")));
  // The steps already begun still land, without changing the values taken.
  EXPECT_GT(ballScale(app), scale);
  EXPECT_EQ(number(app, "t2"), number(app, "t1"));
  guided().to(app, 14);
  EXPECT_EQ(app.text("Line 1"), solution("386.72", "288.25", "288.25", "386.72"));
}

TEST(Ball, ParticlesAppearAfterPageFiveAndFollowTheHeat) {
  AppHarness app("Ball Selected");
  app.settle(400);
  guided().to(app, 4);
  float speed = particleSpeed(app);
  app.run("tap \"Next Button\"\nframes 1");  // heating begins as page 4 is left
  EXPECT_FLOAT_EQ(particleSpeed(app), speed + 0.006f);
  EXPECT_FALSE(app.visible("Gas Particles"));
  app.run("frames 400");
  guided().next(app);
  EXPECT_TRUE(app.visible("Gas Particles"));
  // The speed test comes before the change: it stops at its first value of 1.8 or more.
  float settled = speed;
  while (settled < 1.8f) settled += 0.006f;
  EXPECT_GT(settled, 1.8f);
  EXPECT_EQ(particleSpeed(app), settled);
}

TEST(Ball, TheBallStopsAtItsLimitsAndTheGasMovesWithIt) {
  AppHarness app("Ball Selected");
  skipToFreeMode(app);
  const float startY = app.object("Ball").localPosition().y;
  struct Phase {
    const char* button;
    int frames;
  };
  // Heat and cool past both limits, with stops and a Reset in between.
  for (Phase phase : {Phase{"Candle", 60}, Phase{"Do Nothing", 120}, Phase{"Ice Cubes", 150},
                      Phase{"Candle", 400}, Phase{"Reset Button", 10}, Phase{"Ice Cubes", 700},
                      Phase{"Do Nothing", 120}}) {
    app.run(std::string("tap \"") + phase.button + "\"\nframes " + std::to_string(phase.frames));
    std::string when = std::string("after ") + phase.button;
    expectVolumeByCharlesLaw(app, when);
    float scale = ballScale(app);
    EXPECT_EQ(app.object("Ball").localScale().y, scale) << when;
    // 0.2 up for every 0.002 of scale.
    EXPECT_NEAR(app.object("Ball").localPosition().y - startY, (scale - 1) * 100, 0.01f) << when;
    EXPECT_NEAR(number(app, "temperature") - 25, (scale - 1) * 50, 0.01f) << when;
    EXPECT_LT(scale, 1.4f + 0.002f + 1e-4f) << when;
    EXPECT_GT(scale, 0.7f - 0.002f - 1e-4f) << when;
  }
  // The long cooling ended at the lower limit; the speed at its first value of 0.4 or less.
  EXPECT_LE(ballScale(app), 0.7f);
  EXPECT_LE(particleSpeed(app), 0.4f);
  EXPECT_GT(particleSpeed(app), 0.4f - 0.006f);
  float temperature = number(app, "temperature");
  app.run("tap \"Ice Cubes\"\nframes 200\ntap \"Do Nothing\"\nframes 120");
  EXPECT_EQ(number(app, "temperature"), temperature);  // below the limit cooling does nothing

  app.run("tap \"Candle\"\nframes 800\ntap \"Do Nothing\"\nframes 120");
  EXPECT_GE(ballScale(app), 1.4f);
  temperature = number(app, "temperature");
  app.run("tap \"Candle\"\nframes 200\ntap \"Do Nothing\"\nframes 120");
  EXPECT_EQ(number(app, "temperature"), temperature);
  expectVolumeByCharlesLaw(app, "at the upper limit");
}

TEST(Ball, ResetInTheMiddleOfAHeatDropsThePendingSteps) {
  AppHarness app("Ball Selected");
  skipToFreeMode(app);
  app.run("tap \"Set Initial\"\ntap \"Candle\"\nframes 150");  // about 54 steps landed, 96 pending
  float scale = ballScale(app);
  float temperature = number(app, "temperature");
  ASSERT_GT(scale, 1.0f);
  auto lines = app.run("tap \"Reset Button\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  EXPECT_FALSE(flag(app, "Candle", "HeatUp"));
  app.run("frames 200");
  EXPECT_EQ(ballScale(app), scale);  // neither grown on nor shrunk back
  EXPECT_EQ(number(app, "temperature"), temperature);
  for (const char* line : {"Line 1", "Line 2", "Line 3"}) EXPECT_EQ(app.text(line), "") << line;
  for (const char* value : {"v1", "t1", "v2", "t2"}) EXPECT_EQ(number(app, value), 0) << value;
  EXPECT_TRUE(interactable(app, "Set Initial"));
  EXPECT_FALSE(interactable(app, "Get Final"));
  // The next Set Initial starts from the ball as Reset left it.
  app.run("tap \"Set Initial\"\nframes 60");
  EXPECT_EQ(app.text("Line 1"), "V₁ = " + platform::formatF2(number(app, "volume")) +
                                    " in³\nT₁ = " + platform::formatF2(temperature + 273.15f) +
                                    " K\n");
}

TEST(Ball, GetFinalWaitsForSetInitialAndTheCandleOrTheIce) {
  for (const char* button : {"Candle", "Ice Cubes"}) {
    AppHarness app("Ball Selected");
    skipToFreeMode(app);
    app.run(std::string("tap \"") + button + "\"\ntap \"Do Nothing\"\nframes 1");
    EXPECT_FALSE(interactable(app, "Get Final")) << button << " before Set Initial";
    app.run("tap \"Set Initial\"\ntap \"Do Nothing\"\nframes 1");
    EXPECT_FALSE(interactable(app, "Get Final")) << "Do Nothing after Set Initial";
    app.run(std::string("tap \"") + button + "\"\nframes 1");
    EXPECT_TRUE(interactable(app, "Get Final")) << button << " after Set Initial";
  }
}

TEST(Ball, TheFinalVolumeTakesTheProductFirst) {
  AppHarness app("Ball Selected");
  skipToFreeMode(app);
  app.run("tap \"Set Initial\"\ntap \"Candle\"\nframes 1\ntap \"Do Nothing\"\nwait 2");
  EXPECT_EQ(number(app, "t2"), 0);
  app.run("tap \"Get Final\"");
  EXPECT_EQ(number(app, "t2"), 298.25f);
  // (298.25 × 400) / 298.15; dividing first, either way, gives 400.134186 instead.
  EXPECT_EQ(number(app, "v2"), 400.134155f);
}

TEST(Ball, FreeModeHeatsTheBallToFortyFiveDegrees) {
  AppHarness app("Ball Selected");
  app.run("frames 3");
  auto lines = app.run("tap \"Skip Lesson\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);  // the cue of Reset
  EXPECT_EQ(guided().page(app), 15);
  EXPECT_FALSE(app.visible("Dialogue Box"));
  EXPECT_TRUE(app.visible("Experiment Controls"));
  EXPECT_TRUE(app.visible("Gas Particles"));
  EXPECT_TRUE(interactable(app, "Set Initial"));
  EXPECT_FALSE(interactable(app, "Get Final"));
  app.run("frames 100");
  EXPECT_EQ(app.text("Text"), "");  // the continue question is never typed

  lines = app.run("tap \"Set Initial\"\nframes 60");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  EXPECT_EQ(app.text("Line 1"), "V₁ = 400.00 in³\nT₁ = 298.15 K\n");
  // 200 frames of heating, each landing one step of 0.1 ºC 1.6 s later.
  app.run("tap \"Candle\"\nframes 200\ntap \"Do Nothing\"\nwait 2");
  EXPECT_EQ(platform::formatF2(number(app, "temperature")), "45.00");
  // The law's answer below: the ball reads what the board will work out.
  EXPECT_EQ(platform::formatF2(number(app, "volume")), "426.83");
  EXPECT_TRUE(interactable(app, "Get Final"));

  lines = app.run("tap \"Get Final\"\nframes 60");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  // The bars type at one character per 0.03 s, slower than the text beside them.
  std::size_t bars = platform::decodeUtf8(app.text("Line 2")).size();
  EXPECT_GE(bars, 30u);
  EXPECT_LE(bars, 35u);
  app.run("frames 600");
  // t2 × v1 / t1 = 318.15 × 400 / 298.15, a little under 427.
  EXPECT_EQ(app.text("Line 1"), solution("400.00", "298.15", "318.15", "426.83"));
  EXPECT_EQ(app.text("Line 2"), bothBars);
  EXPECT_EQ(app.text("Line 3"), strokes);
  EXPECT_EQ(number(app, "v2"), number(app, "t2") * number(app, "v1") / number(app, "t1"));

  // Solved: the three buttons stay locked until Reset.
  for (const char* button : {"Candle", "Ice Cubes", "Do Nothing"}) {
    EXPECT_FALSE(interactable(app, button)) << button;
    EXPECT_EQ(events(app.run(std::string("tap \"") + button + "\""), "ignored").size(), 1u);
  }
  app.run("tap \"Reset Button\"\nframes 1");
  for (const char* button : {"Candle", "Ice Cubes", "Do Nothing"})
    EXPECT_TRUE(interactable(app, button)) << button;
  app.run("tap \"Set Initial\"\nframes 60");
  EXPECT_EQ(app.text("Line 1"), "V₁ = 426.83 in³\nT₁ = 318.15 K\n");
}

TEST(Ball, TheGuidedWalkLeavesOneTrialInTheNotebookWithTheBoardsValues) {
  AppHarness app("Ball Selected");
  app.settle(400);
  guided().to(app, 15);
  expectOneTrialOfTheWalk(app, "Ball Selected", guided());
}
