#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "lesson_walk.h"
#include "lessons/pressure_cooker_story_line.h"
#include "notebook_check.h"
#include "platform/format.h"
#include "walk_texts.h"

namespace {

// The lesson component whose fields the helpers below read from the object named Lesson.
const char* const component = "PressureCookerStoryLine";
const char* const bothBars = "\n\n\n\n\n────  =  ─────\n\n\n──────────  =  ─────────";
const char* const strokes = "\n\n\n\n\n\n\n\t\t\t\t\t\t\t\t\t\t───\n\t\t\t\t\t\t\t\t\t ───";

nlohmann::json field(AppHarness& app, const std::string& name) {
  return app.field("Lesson", component, name);
}
// Returns the float itself, which lets some tests compare a temperature exactly with the same sum
// done here.
float number(AppHarness& app, const std::string& name) { return field(app, name).get<float>(); }

bool interactable(AppHarness& app, const std::string& name) {
  return app.object(name).buttonPart()->interactable();
}
// The animator's number is 0 for off, 1 low, 2 medium, 3 high and 4 for the prompt. It is not the
// lesson's own `state` field, which runs from 1 for off to 4 for high.
int switchState(AppHarness& app) {
  return app.object("Switcher").animatorPart()->getInteger("State");
}
float rate(AppHarness& app, const std::string& emitter) {
  return app.object(emitter).particlePart()->rate;
}
bool boils(AppHarness& app) {
  return app.object("Water Boiling").animatorPart()->getBool("Boiling");
}
// Tells whether the channel is sounding now; the play and stop events in the output tell when it
// began or ended.
bool playing(AppHarness& app, const std::string& channel) {
  return app.object(channel).audioPart()->isPlaying();
}

// The guided lesson, page 1 read before the first walk only. It lights the stove on low on page
// 5 and leaves page 7 after exactly 400 heating steps (60.00 ºC, 4.60 psi); on page 9 it turns
// the stove to medium for 300 steps (90.00 ºC). Pages 5 and 6 are left after 150 frames.
LessonWalk guided() {
  return {.component = component,
          .work =
              [](AppHarness& app, int page) {
                // Low adds 0.05 ºC a frame, so the walk's 400 steps add 20 ºC to the starting 40
                // ºC. The frames given here count towards them.
                if (page == 5) app.run("tap \"Switcher\"\nframes 100");
                // The second tap takes the stove from low to medium, which adds 0.1 ºC a frame:
                // 300 frames raise 60 ºC to 90 ºC.
                if (page == 9) app.run("tap \"Switcher\"\nframes 300");
              },
          .readingFrames = [](int page) { return page == 5 || page == 6 ? 150 : 400; },
          .reading = LessonWalk::Reading::FirstPage};
}

// Into the free experiment mode with the cooker as the scene starts it: 40 ºC, 14.70 psi, off.
void skip(AppHarness& app) { app.run("frames 1\ntap \"Skip Lesson\"\nframes 1"); }

// Taps the stove switch and waits out its animation's transition.
std::vector<nlohmann::json> tapSwitch(AppHarness& app) {
  // The switch refuses taps during the transition, so taps made in a row need this wait. The
  // cooker goes on meanwhile: 20 frames add 1 ºC on low, 2 ºC on medium and 3 ºC on high.
  return app.run("tap \"Switcher\"\nframes 20");
}

}  // namespace

TEST(PressureCooker, GuidedWalkGivesEveryTextExactly) {
  AppHarness app("Pressure Cooker Selected");
  expectWalkTexts(app, guided(), 14, {9, "Pressure Reading", "17.05 psi"},
                  walk_texts::pressureCooker);
  EXPECT_EQ(app.text("Line 2"), bothBars);
  EXPECT_EQ(app.text("Line 3"), strokes);
  EXPECT_TRUE(app.visible("Yes Or No"));
  EXPECT_TRUE(field(app, "isPause"));  // frozen since page 9 was left
  auto lines = app.run("tap \"Next Button\"");
  ASSERT_EQ(events(lines, "ignored").size(), 1u);
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "covered by Yes Or No");
}

TEST(PressureCooker, NextWaitsOnPageFiveForTheFirstTapOfTheSwitch) {
  AppHarness app("Pressure Cooker Selected");
  // Stops on arriving at page 5, before the walk would tap the switch itself.
  guided().to(app, 5);
  EXPECT_FALSE(app.visible("Next Button"));
  EXPECT_EQ(switchState(app), 4);  // the prompt, set as page 4 was left
  EXPECT_EQ(app.object("Switcher").animatorPart()->state(), "Prompt");
  auto lines = app.run("tap \"Next Button\"");
  // A hidden button is reported as not there, which differs from one that is shown but disabled.
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "no such active object");

  lines = app.run("tap \"Switcher\"");
  EXPECT_TRUE(events(lines, "ignored").empty());
  // The tap itself brings the button up; no further frame is run in between.
  EXPECT_TRUE(app.visible("Next Button"));
  EXPECT_EQ(switchState(app), 1);  // low
  // The switch cannot be tapped while its animation changes state.
  app.run("frames 2");
  EXPECT_FALSE(interactable(app, "Switcher"));
  lines = app.run("tap \"Switcher\"");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");
  app.run("wait 0.35");
  EXPECT_TRUE(interactable(app, "Switcher"));
}

TEST(PressureCooker, SwitchIsUsableOnPagesFiveAndNineOnly) {
  AppHarness app("Pressure Cooker Selected");
  std::vector<int> usable;
  app.settle(400);
  for (int page = 1; page <= 14; ++page) {
    // Goes on from the page reached before, so the whole lesson is walked once and each page is
    // looked at on the way.
    guided().to(app, page);
    // Gives the switch a frame to take up the state that belongs to the new page.
    app.run("frames 1");
    if (interactable(app, "Switcher")) usable.push_back(page);
  }
  EXPECT_EQ(usable, (std::vector<int>{5, 9}));
}

// Page 9 is entered frozen at T₁; the first change of the setting shows Next, and it stays
// whatever the temperature then does: back at T₁, or held at the hottest where more heat does
// nothing.
TEST(PressureCooker, PageNineShowsNextOnceTheSettingChanges) {
  AppHarness app("Pressure Cooker Selected");
  guided().to(app, 9);
  EXPECT_NEAR(number(app, "t1"), 60 + 273.15f, 1e-3);
  app.run("frames 100");
  EXPECT_FALSE(app.visible("Next Button"));  // frozen at T₁
  EXPECT_TRUE(field(app, "isPause"));

  app.run("tap \"Switcher\"\nframes 1");  // medium: 60.1 ºC, still 333 K
  EXPECT_TRUE(app.visible("Next Button"));
  app.run("frames 19");
  tapSwitch(app);                           // high, up to 65 ºC
  app.run("tap \"Switcher\"\nframes 100");  // off, back down to 60 ºC
  EXPECT_NEAR(number(app, "temperature"), 60, 0.01);
  EXPECT_TRUE(app.visible("Next Button"));

  // Lit to medium on page 5, the cooker reaches its hottest before page 7 is left.
  AppHarness hottest("Pressure Cooker Selected");
  LessonWalk walk = guided();
  walk.work = [](AppHarness& app, int page) {
    if (page == 5) app.run("tap \"Switcher\"\nframes 20\ntap \"Switcher\"\nframes 1000");
  };
  walk.to(hottest, 9);
  ASSERT_GT(number(hottest, "temperature"), 120);
  hottest.run("frames 100");
  EXPECT_FALSE(hottest.visible("Next Button"));
  tapSwitch(hottest);  // high: no hotter than before
  EXPECT_GT(number(hottest, "temperature"), 120);
  EXPECT_TRUE(hottest.visible("Next Button"));
  walk.next(hottest);
  EXPECT_EQ(walk.page(hottest), 10);
}

TEST(PressureCooker, LeavingPageNineBelowT1TakesTheDecreasingWordings) {
  AppHarness app("Pressure Cooker Selected");
  guided().to(app, 9);
  tapSwitch(app);                           // medium
  tapSwitch(app);                           // high
  // The two taps before reach 65 ºC, and 300 frames of cooling take off 15 ºC.
  app.run("tap \"Switcher\"\nframes 300");  // off: about 50 ºC
  ASSERT_TRUE(app.visible("Next Button"));
  // Read before the page is left, because the text gives this value in Celsius while the lesson
  // keeps t2 in kelvin.
  float celsius = number(app, "temperature");
  guided().next(app);
  // Read after the page is left, since that is when the final state is taken; the texts must
  // repeat these numbers to two decimals.
  std::string t1 = platform::formatF2(number(app, "t1"));
  std::string t2 = platform::formatF2(number(app, "t2"));
  std::string p1 = platform::formatF2(number(app, "p1"));
  std::string p2 = platform::formatF2(number(app, "p2"));
  // Makes sure that the run really ended below T₁, without which the other wordings would be the
  // right ones.
  ASSERT_LT(number(app, "t2"), number(app, "t1"));
  EXPECT_EQ(app.text("Text"), "The temperature decreased down to " + platform::formatF2(celsius) +
                                  "ºC which is " + t2 +
                                  " K in kelvin. And we'll just substitute the values from the "
                                  "formula.");
  // The summary is a second place that chooses between rising and falling, so it is checked apart
  // from page 10.
  guided().to(app, 13);
  EXPECT_EQ(app.text("Text"), "Now we found out that a pressure cooker has " + p1 +
                                  " psi pressure at " + t1 +
                                  " K temperature. And pressure would decrease down to " + p2 +
                                  " psi if temperature decreases down to " + t2 + " K.");
}

TEST(PressureCooker, FourTapsGoLowMediumHighOffAndEachClicks) {
  struct Tap {
    // The animator's number, the height of the flame and the lesson's own number for each setting;
    // the three have to change together.
    int switchState;
    float fireY;
    int state;
  };
  AppHarness app("Pressure Cooker Selected");
  skip(app);
  // The flame moves up and down with the setting, so its sideways position must stay what it is
  // before the first tap.
  float fireX = app.object("Fire").localPosition().x;
  int tap = 0;
  // The fifth tap repeats the first one's values, which shows that the settings go round after
  // off.
  for (Tap t : {Tap{1, -45, 2}, Tap{2, -41, 3}, Tap{3, -37, 4}, Tap{0, -58, 1}, Tap{1, -45, 2}}) {
    ++tap;
    auto lines = tapSwitch(app);
    EXPECT_TRUE(events(lines, "ignored").empty()) << "tap " << tap;
    auto plays = events(lines, "play");
    // The list is indexed next. The click has to come first in it, since lighting the stove starts
    // the burner's sound as well.
    ASSERT_FALSE(plays.empty()) << "tap " << tap;
    EXPECT_EQ(plays[0]["channel"], "Switcher Click");
    EXPECT_EQ(plays[0]["clip"], "Sounds/SwitchClick");
    EXPECT_EQ(switchState(app), t.switchState) << "tap " << tap;
    platform::Vector3 fire = app.object("Fire").localPosition();
    EXPECT_EQ(fire.x, fireX);
    EXPECT_EQ(fire.y, t.fireY) << "tap " << tap;
    EXPECT_EQ(field(app, "state"), t.state) << "tap " << tap;
  }
}

TEST(PressureCooker, HeatingStopsAbove120AndCoolingJustAtOrBelow40) {
  struct Setting {
    const char* name;
    int taps;  // from off
    float step;
  };
  for (Setting s :
       {Setting{"low", 1, 0.05f}, Setting{"medium", 2, 0.1f}, Setting{"high", 3, 0.15f}}) {
    SCOPED_TRACE(s.name);
    AppHarness app("Pressure Cooker Selected");
    skip(app);
    for (int k = 0; k < s.taps; ++k) tapSwitch(app);
    app.run("frames 3000");
    float hot = number(app, "temperature");
    EXPECT_GT(hot, 120);
    EXPECT_LE(hot, 120 + s.step + 1e-4f);
    EXPECT_EQ(app.text("Temperature Guide"), "120 ºC");
    EXPECT_EQ(rate(app, "Steam"), 600);
    EXPECT_EQ(rate(app, "Steam Leak"), 50);
    EXPECT_TRUE(boils(app));
    EXPECT_TRUE(playing(app, "Boiling"));
    EXPECT_TRUE(playing(app, "On Fire"));

    for (int k = s.taps; k < 3; ++k) tapSwitch(app);  // on through the hotter settings: no step
    EXPECT_EQ(number(app, "temperature"), hot);
    auto lines = app.run("tap \"Switcher\"\nframes 1");  // off: the first cooling step
    EXPECT_EQ(number(app, "temperature"), hot - 0.05f);
    auto stops = events(lines, "stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["channel"], "On Fire");

    // The water boils down to 100 ºC and stops with the first value below it.
    while (number(app, "temperature") >= 100) {
      EXPECT_TRUE(boils(app));
      app.run("frames 1");
    }
    EXPECT_FALSE(boils(app));
    EXPECT_FALSE(playing(app, "Boiling"));

    app.run("frames 2000");
    float cold = number(app, "temperature");
    EXPECT_LE(cold, 40);
    EXPECT_GT(cold, 40 - 0.05f - 1e-4f);
    EXPECT_EQ(app.text("Temperature Guide"), "40 ºC");
    EXPECT_EQ(rate(app, "Steam"), 0);
    EXPECT_EQ(rate(app, "Steam Leak"), 0);
    // Back where it was sealed, whatever the setting that heated it: the pressure follows the
    // temperature alone.
    EXPECT_NEAR(number(app, "pressure"), 14.70 * (cold + 273.15) / 313.15, 1e-3);
  }
}

TEST(PressureCooker, TemperatureGuideShowsTheNearestWholeDegree) {
  AppHarness app("Pressure Cooker Selected");
  skip(app);
  EXPECT_EQ(app.text("Temperature Guide"), "40 ºC");
  app.run("tap \"Switcher\"\nframes 7");  // low: 40.35 ºC
  EXPECT_EQ(app.text("Temperature Guide"), "40 ºC");
  // Thirteen steps in all. A guide that merely cut off the decimals would still read 40 here.
  app.run("frames 6");  // 40.65 ºC
  EXPECT_EQ(app.text("Temperature Guide"), "41 ºC");
}

TEST(PressureCooker, SteamBandsIncludeTheirLowerLimitsAnd120) {
  struct Case {
    float temperature;
    // No rates means that the emitters keep the ones they have: the heating test above finds 600
    // and 50 still set just past 120 ºC.
    std::optional<pressure_cooker::SteamRates> rates;
  };
  using R = pressure_cooker::SteamRates;
  for (Case c :
       {Case{39.99f, std::nullopt}, Case{40, R{0, 0}}, Case{49.99f, R{0, 0}}, Case{50, R{50, 0}},
        Case{69.99f, R{50, 0}}, Case{70, R{100, 5}}, Case{89.99f, R{100, 5}}, Case{90, R{600, 50}},
        Case{120, R{600, 50}}, Case{120.01f, std::nullopt}}) {
    auto rates = pressure_cooker::steamBand(c.temperature);
    // Both must agree on having rates before either is read below.
    ASSERT_EQ(rates.has_value(), c.rates.has_value()) << c.temperature;
    if (!rates) continue;
    EXPECT_EQ(rates->steam, c.rates->steam) << c.temperature;
    EXPECT_EQ(rates->leak, c.rates->leak) << c.temperature;
  }
}

TEST(PressureCooker, SkipOnPageOneLeavesTheSwitchReadyInTheFreeMode) {
  AppHarness app("Pressure Cooker Selected");
  app.run("frames 3");
  auto lines = app.run("tap \"Skip Lesson\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);  // the cue of Reset
  // Skipping goes to the last page directly, with the dialogue closed and the experiment's
  // controls in its place.
  EXPECT_EQ(guided().page(app), 14);
  EXPECT_FALSE(app.visible("Dialogue Box"));
  EXPECT_EQ(app.text("Text"), "");
  EXPECT_TRUE(app.visible("Experiment Controls"));
  EXPECT_TRUE(interactable(app, "Set Initial"));
  // A final state needs an initial one first, so this button stays disabled at the start.
  EXPECT_FALSE(interactable(app, "Get Final"));
  // The prompt of page 4 was never set; the switch works at once.
  EXPECT_EQ(switchState(app), 0);
  EXPECT_EQ(app.object("Switcher").animatorPart()->state(), "Off");
  // The switch takes one frame to become tappable after the skip.
  app.run("frames 1");
  EXPECT_TRUE(interactable(app, "Switcher"));
  app.run("frames 100");
  EXPECT_EQ(app.text("Text"), "");  // the continue question is never typed
}

TEST(PressureCooker, FreeModeSolvesTheExampleAndResetLetsTheCookerHeatOn) {
  AppHarness app("Pressure Cooker Selected");
  skip(app);
  app.run("tap \"Set Initial\"\nframes 60");
  EXPECT_EQ(app.text("Line 1"), "P₁ = 14.70 psi\nT₁ = 313.15 K\n");
  EXPECT_TRUE(field(app, "isPause"));
  EXPECT_FALSE(interactable(app, "Get Final"));

  app.run("tap \"Switcher\"");  // low; releases the simulation
  EXPECT_FALSE(field(app, "isPause"));
  EXPECT_TRUE(interactable(app, "Get Final"));
  app.run("frames 1200");  // 100 ºC
  app.run("tap \"Get Final\"\nframes 400");
  EXPECT_EQ(app.text("Line 1"),
            "P₁ = 14.70 psi\nT₁ = 313.15 K\n"
            "T₂ = 373.15 K\n\n14.70 psi          P₂\n313.15 K          373.15 K\n\n"
            "( 373.15 K )( 14.70 psi )          ( P₂ )( 373.15 K )\n"
            "          313.15 K                    373.15 K"
            "\n\nP₂ = 17.52 psi");
  EXPECT_EQ(app.text("Line 2"), bothBars);
  EXPECT_EQ(app.text("Line 3"), strokes);

  // Solved: the simulation is frozen and the switch locked until Reset.
  float solved = number(app, "temperature");
  app.run("frames 60");
  EXPECT_EQ(number(app, "temperature"), solved);
  EXPECT_FALSE(interactable(app, "Switcher"));
  auto lines = app.run("tap \"Switcher\"");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");

  lines = app.run("tap \"Reset Button\"\nframes 10");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  for (const char* line : {"Line 1", "Line 2", "Line 3"}) EXPECT_EQ(app.text(line), "");
  for (const char* value : {"p1", "t1", "p2", "t2"}) EXPECT_EQ(field(app, value), 0) << value;
  EXPECT_FALSE(field(app, "isPause"));
  EXPECT_NEAR(number(app, "temperature"), solved + 10 * 0.05f, 1e-3);  // heats on from there
  EXPECT_TRUE(interactable(app, "Switcher"));
  EXPECT_TRUE(interactable(app, "Set Initial"));
  app.run("tap \"Switcher\"\nframes 1");  // before Set Initial: no Get Final
  EXPECT_FALSE(interactable(app, "Get Final"));
}

TEST(PressureCooker, StoveSoundsFollowTheEffectsVolume) {
  AppHarness app("Pressure Cooker Selected");
  skip(app);
  auto lines = app.run("tap \"Switcher\"\nframes 30");
  auto plays = events(lines, "play");
  ASSERT_EQ(plays.size(), 2u);  // the click, then the burner once, looping
  EXPECT_EQ(plays[1]["channel"], "On Fire");
  EXPECT_EQ(plays[1]["clip"], "Sounds/Burner");
  for (const char* channel : {"On Fire", "Boiling", "Switcher Click"})
    EXPECT_EQ(app.object(channel).audioPart()->volume(), 1) << channel;
  // The setting is changed on the toggle itself, without a tap, so the channels must follow its
  // value and not an event of the screen.
  app.object("Effects Toggle").togglePart()->on = false;
  app.run("frames 2");
  for (const char* channel : {"On Fire", "Boiling", "Switcher Click"})
    EXPECT_EQ(app.object(channel).audioPart()->volume(), 0) << channel;
}

TEST(PressureCooker, TheGuidedWalkLeavesOneTrialInTheNotebookWithTheBoardsValues) {
  AppHarness app("Pressure Cooker Selected");
  guided().to(app, 14);
  // The same walk is handed over, so the stored trial is compared with the values that this walk
  // puts on the board.
  expectOneTrialOfTheWalk(app, "Pressure Cooker Selected", guided());
}
