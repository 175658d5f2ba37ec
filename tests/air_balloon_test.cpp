#include <gtest/gtest.h>

#include "harness.h"
#include "lesson_walk.h"
#include "notebook_check.h"
#include "platform/format.h"
#include "walk_texts.h"

namespace {

const char* const lesson = "AirBalloonStoryLine";
// The picture's number, 1 to 5, is appended to this path.
const std::string hab = "Charles Law/Air Balloon/HAB Sequence/HAB";

std::string spaces(int count) { return std::string(count, ' '); }
// The bar character takes several bytes in UTF-8, so it is appended as a string; the count
// constructor used for spaces repeats a single char only.
std::string bars(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "─";
  return text;
}
std::string tabs(int count) { return std::string(count, '\t'); }

// The worked solution for the numbers of one walk, spelled out from the row layout.
struct Solution {
  // Kept as text, already rounded to two decimals as the board shows them; temperatures are in
  // kelvin.
  std::string v1, t1, t2, v2;

  // Also the whole of what Set Initial types by itself, so the closing line break belongs to this
  // block.
  std::string initial() const { return "V₁ = " + v1 + " m³\nT₁ = " + t1 + " K\n"; }
  std::string fraction() const {
    return "T₂ = " + t2 + " K\n\n" + v1 + " m³" + spaces(10) + "V₂\n" + t1 + " K" + spaces(12) +
           t2 + " K\n\n";
  }
  // Both numerators are now multiplied by T₂, over the same denominators as before.
  std::string multiplied() const {
    return "( " + t2 + " K )( " + v1 + " m³ )" + spaces(9) + "( V₂ )( " + t2 + " K )\n" +
           spaces(10) + t1 + " K" + spaces(24) + t2 + " K";
  }
  // The guided lesson indents the result row by 15 spaces and free mode does not; everything else
  // is the same in both.
  std::string line1(bool guided) const {
    return initial() + fraction() + multiplied() + "\n\n" + (guided ? spaces(15) : "") +
           "V₂ = " + v2 + " m³";
  }
  static std::string line2() {
    return "\n\n\n\n\n" + bars(6) + " =  " + bars(5) + "\n\n\n" + bars(13) + " =  " + bars(7);
  }
  static std::string line3() {
    return std::string(7, '\n') + tabs(10) + "   " + bars(4) + "\n" + tabs(10) + " " + bars(4);
  }
};

// Slider at 1 when page 9 is left and at 5 when page 11 is left: 70000 m³ at 125 ºC heated to
// 145 ºC. In 32-bit floats the final volume is 73516.266, shown 73516.27 (doubles give 73516.26).
const Solution heated{"70000.00", "398.15", "418.15", "73516.27"};

// The balloon's volume at a slider value: Charles' law through 70000 m³ at 125 ºC.
float volumeAt(float value) { return 70000.0f * (value * 5 + 120 + 273.15f) / (125 + 273.15f); }

void slide(AppHarness& app, float value) {
  app.run("slide \"Thermo Slider\" " + std::to_string(value) + "\nframes 1");
}

// The slider values the learner leaves on the pages that take a move.
struct Moves {
  // Only a prompt to try the slider: this value does not reach the solution, since the initial
  // state is taken later.
  float page5 = 3;
  float page8 = 1;  // the initial state, taken as page 9 is left
  float page11 = 5;
};

// The guided lesson from page 1. On page 11 the slider always moves, so that the Next button
// comes back even when it ends where it started.
LessonWalk guided(Moves moves = {}) {
  return {lesson, [moves](AppHarness& app, int page) {
            if (page == 5) slide(app, moves.page5);
            if (page == 8) slide(app, moves.page8);
            if (page == 11) {
              // The detour has to differ from the final value, so it is 3 when the walk ends at 2
              // and otherwise 2. With moves {3, 1, 1} the slider goes from 1 to 2 and back to 1,
              // which still counts as a move.
              slide(app, moves.page11 == 2 ? 3 : 2);
              slide(app, moves.page11);
            }
          }};
}

void enterFreeMode(AppHarness& app) {
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1");
  // Skipping lands on the page number of the closing question. A failed ASSERT here leaves only
  // this helper, so the calling test would still run on.
  ASSERT_EQ(guided().page(app), 16);
}

bool interactable(AppHarness& app, const char* button) {
  return app.object(button).buttonPart()->interactable();
}

std::string spriteOf(AppHarness& app) {
  return app.object("Air Balloon").imagePart()->picture->path;
}
float particleSpeed(AppHarness& app) { return app.object("Gas Particles").particlePart()->speed; }

// Calls the slider handler the way the slider would, with a value the slider's range forbids.
void sliderChanged(AppHarness& app, float value) {
  engine::Object& owner = app.object("Lesson");
  app.world()
      .registry()
      .find(lesson)
      ->operation("Slider_Changed")
      ->invoke(owner.component(lesson), platform::Argument{value});
}

}  // namespace

TEST(AirBalloon, GuidedWalkGivesEveryTextExactly) {
  AppHarness app("Air Balloon Selected");
  expectWalkTexts(app, guided(), 16, {11, "Volume Reading", "73516.27 m³"}, walk_texts::airBalloon);
  EXPECT_EQ(app.text("Line 2"), Solution::line2());
  EXPECT_EQ(app.text("Line 3"), Solution::line3());
  EXPECT_TRUE(app.visible("Yes Or No"));
  auto lines = app.run("tap \"Next Button\"");
  ASSERT_EQ(events(lines, "ignored").size(), 1u);
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "covered by Yes Or No");
}

TEST(AirBalloon, WordingFollowsTheFinalTemperature) {
  struct Case {
    Moves moves;
    const char* temperature;
    Solution solution;
    bool increased;
  };
  const Case cases[] = {
      // Back at the starting value: equal temperatures take the decrease wording.
      {{3, 1, 1}, "125.00", {"70000.00", "398.15", "398.15", "70000.00"}, false},
      {{3, 3, 2}, "130.00", {"71758.13", "408.15", "403.15", "70879.06"}, false},
      {{4, 2, 3}, "135.00", {"70879.07", "403.15", "408.15", "71758.13"}, true},
  };
  for (const Case& c : cases) {
    AppHarness app("Air Balloon Selected");
    guided(c.moves).to(app, 12);
    const Solution& s = c.solution;
    EXPECT_EQ(app.text("Text"),
              std::string(c.increased ? "The temperature increased up to "
                                      : "The temperature decreased down to ") +
                  c.temperature + " ºC which is " + s.t2 +
                  " K in kelvin. And we'll just substitute the values from the formula.");
    guided(c.moves).to(app, 15);
    EXPECT_EQ(app.text("Text"),
              "Now we found out that a hot air balloon has " + s.v1 + " m³ volume at " + s.t1 +
                  (c.increased ? " K temperature. And volume would increase up to "
                               : " K temperature. And volume would decrease down to ") +
                  s.v2 +
                  (c.increased ? " m³ if temperature increases up to "
                               : " m³ if temperature decreases down to ") +
                  s.t2 + " K.");
    EXPECT_EQ(app.text("Line 1"), s.line1(true)) << c.temperature;
  }
}

TEST(AirBalloon, NextButtonWaitsForTheSliderOnPagesFiveAndEleven) {
  AppHarness app("Air Balloon Selected");
  for (int page : {5, 11}) {
    // Stopping one page early shows that the arrow appears with the prompt page and was not left
    // over from before.
    guided().to(app, page - 1);
    EXPECT_FALSE(app.visible("Arrow")) << page;
    guided().next(app);
    EXPECT_EQ(guided().page(app), page);
    EXPECT_FALSE(app.visible("Next Button"));
    EXPECT_TRUE(app.visible("Arrow"));
    auto lines = app.run("tap \"Next Button\"");
    // A hidden button is reported as missing, unlike one that is covered or one that is locked.
    EXPECT_EQ(events(lines, "ignored")[0]["reason"], "no such active object");
    slide(app, 4);
    EXPECT_TRUE(app.visible("Next Button"));
    EXPECT_FALSE(app.visible("Arrow"));
  }
  // A move on page 8 is no prompt: the arrow stays hidden and the button as it was.
  AppHarness other("Air Balloon Selected");
  guided().to(other, 8);
  slide(other, 2);
  EXPECT_TRUE(other.visible("Next Button"));
  EXPECT_FALSE(other.visible("Arrow"));
}

TEST(AirBalloon, SliderIsUsableOnPagesFiveEightAndElevenOnly) {
  AppHarness app("Air Balloon Selected");
  std::vector<int> usable;
  app.settle(400);
  for (int page = 1; page <= 16; ++page) {
    guided().to(app, page);
    app.run("frames 1");
    // Pages are collected first and compared at the end, so a failure shows the full list of pages
    // where the slider was usable.
    if (app.object("Thermo Slider").sliderPart()->interactable()) usable.push_back(page);
  }
  EXPECT_EQ(usable, (std::vector<int>{5, 8, 11}));
}

TEST(AirBalloon, SliderMovesThePictureParticlesHeightAndState) {
  struct Case {
    float value;
    int picture;
    float speed;
  };
  AppHarness app("Air Balloon Selected");
  app.run("frames 1");
  // Before any move: the scene's own picture and speed, and the defaults.
  EXPECT_EQ(spriteOf(app), hab + "1");
  EXPECT_FLOAT_EQ(particleSpeed(app), 0.3f);
  EXPECT_EQ(app.field("Lesson", lesson, "temperature"), 125);
  EXPECT_EQ(app.field("Lesson", lesson, "volume"), 70000);
  enterFreeMode(app);
  for (Case c : {Case{2, 2, 0.5f}, Case{1, 1, 0.3f}, Case{1.5f, 2, 0.5f}, Case{2.01f, 3, 0.7f},
                 Case{3, 3, 0.7f}, Case{3.5f, 4, 0.8f}, Case{4, 4, 0.8f}, Case{4.5f, 5, 0.9f},
                 Case{5, 5, 0.9f}}) {
    slide(app, c.value);
    EXPECT_EQ(spriteOf(app), hab + std::to_string(c.picture)) << c.value;
    EXPECT_FLOAT_EQ(particleSpeed(app), c.speed) << c.value;
    EXPECT_FLOAT_EQ(app.object("Air Balloon").localPosition().y, c.value * 30) << c.value;
    EXPECT_FLOAT_EQ(app.field("Lesson", lesson, "temperature").get<float>(), c.value * 5 + 120);
    EXPECT_FLOAT_EQ(app.field("Lesson", lesson, "volume").get<float>(), volumeAt(c.value));
  }
  // Halfway between 1 and 2: halfway values, at a height of 45.
  slide(app, 1.5f);
  EXPECT_EQ(app.field("Lesson", lesson, "temperature"), 127.5);
  EXPECT_EQ(platform::formatF2(app.field("Lesson", lesson, "volume").get<float>()), "70439.53");
  EXPECT_EQ(app.object("Air Balloon").localPosition().y, 45);
  EXPECT_EQ(app.object("Air Balloon").localPosition().x, -420);
}

TEST(AirBalloon, ValuesOutsideTheBandsLeaveThePictureAndSpeedAlone) {
  AppHarness app("Air Balloon Selected");
  enterFreeMode(app);
  slide(app, 3);
  for (float value : {0.5f, 0.0f, 5.5f, -2.0f}) {
    sliderChanged(app, value);
    EXPECT_EQ(spriteOf(app), hab + "3") << value;
    EXPECT_FLOAT_EQ(particleSpeed(app), 0.7f) << value;
    EXPECT_FLOAT_EQ(app.object("Air Balloon").localPosition().y, value * 30) << value;
    EXPECT_FLOAT_EQ(app.field("Lesson", lesson, "temperature").get<float>(), value * 5 + 120);
    EXPECT_FLOAT_EQ(app.field("Lesson", lesson, "volume").get<float>(), volumeAt(value));
  }
}

TEST(AirBalloon, GasParticlesAppearAsPageSixIsLeftOrOnSkip) {
  AppHarness app("Air Balloon Selected");
  guided().to(app, 6);
  // Checked on page 6 itself, to pin the appearance to the step from 6 to 7.
  EXPECT_FALSE(app.visible("Gas Particles"));
  guided().next(app);
  EXPECT_TRUE(app.visible("Gas Particles"));

  AppHarness skipped("Air Balloon Selected");
  auto lines = skipped.run("frames 3\ntap \"Skip Lesson\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);  // the cue of Reset
  EXPECT_TRUE(skipped.visible("Gas Particles"));
  EXPECT_EQ(guided().page(skipped), 16);
  EXPECT_FALSE(skipped.visible("Dialogue Box"));
  EXPECT_TRUE(skipped.visible("Experiment Controls"));
  // Free mode starts with the initial state still to be taken, so only Set Initial can be used.
  EXPECT_TRUE(interactable(skipped, "Set Initial"));
  EXPECT_FALSE(interactable(skipped, "Get Final"));
  // Long enough for a text typed a character a frame to show, had one been started.
  skipped.run("frames 100");
  EXPECT_EQ(skipped.text("Text"), "");  // the continue question is never typed
}

TEST(AirBalloon, BarsAreTypedBesideTheSolutionButSlower) {
  AppHarness app("Air Balloon Selected");
  guided().to(app, 11);
  slide(app, 5);
  std::size_t before = platform::decodeUtf8(app.text("Line 1")).size();
  auto typed = [&] { return platform::decodeUtf8(app.text("Line 1")).size() - before; };
  app.run("tap \"Next Button\"");
  // The first character of each is shown in the frame in which its task starts.
  EXPECT_EQ(typed(), 1u);
  EXPECT_EQ(platform::decodeUtf8(app.text("Line 2")).size(), 1u);
  app.run("frames 29");
  // The local bars hides the helper function of that name for the rest of this test.
  std::size_t solution = typed(), bars = platform::decodeUtf8(app.text("Line 2")).size();
  // The character already shown plus one for each of the 29 frames makes 30; one less is allowed
  // for.
  EXPECT_GE(solution, 29u);  // one a frame
  EXPECT_LE(solution, 30u);
  // 29 frames last about 0.48 s. One character every other frame adds 14 to the first, making 15,
  // and the limits leave a little room on either side of that.
  EXPECT_GE(bars, 13u);  // one every 0.03 s: every other frame at 60 frames a second
  EXPECT_LE(bars, 16u);
}

TEST(AirBalloon, FreeModeSolvesWithoutIndentAndResetClearsIt) {
  AppHarness app("Air Balloon Selected");
  guided().to(app, 16);
  slide(app, 2);  // the slider is locked by the guided solution's t2
  EXPECT_EQ(spriteOf(app), hab + "5");
  app.run("tap \"Yes Button\"\nframes 1");
  EXPECT_EQ(app.text("Line 1"), "");
  EXPECT_TRUE(app.object("Thermo Slider").sliderPart()->interactable());
  slide(app, 1);  // before Set Initial: no Get Final
  EXPECT_FALSE(interactable(app, "Get Final"));
  auto lines = app.run("tap \"Set Initial\"");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  slide(app, 5);
  EXPECT_TRUE(interactable(app, "Get Final"));
  slide(app, 4);
  slide(app, 5);  // further moves keep it usable
  EXPECT_TRUE(interactable(app, "Get Final"));
  // Get Final straight after: the initial block completes first, never interleaves.
  lines = app.run("tap \"Get Final\"\nframes 600");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  EXPECT_EQ(app.text("Line 1"), heated.line1(false));
  EXPECT_EQ(app.text("Line 2"), Solution::line2());
  EXPECT_EQ(app.text("Line 3"), Solution::line3());
  EXPECT_FALSE(interactable(app, "Get Final"));
  EXPECT_FALSE(app.object("Thermo Slider").sliderPart()->interactable());
  lines = app.run("slide \"Thermo Slider\" 2");
  EXPECT_EQ(events(lines, "ignored")[0]["reason"], "not interactable");

  lines = app.run("tap \"Reset Button\"\nframes 1");
  EXPECT_EQ(events(lines, "sound").size(), 1u);
  for (const char* line : {"Line 1", "Line 2", "Line 3"}) EXPECT_EQ(app.text(line), "");
  for (const char* value : {"v1", "v2", "t1", "t2"})
    EXPECT_EQ(app.field("Lesson", lesson, value), 0) << value;
  EXPECT_TRUE(app.object("Thermo Slider").sliderPart()->interactable());
  EXPECT_TRUE(interactable(app, "Set Initial"));
  EXPECT_FALSE(interactable(app, "Get Final"));
  // Reset leaves the balloon as the slider left it: the next initial state starts from there.
  EXPECT_EQ(spriteOf(app), hab + "5");
  EXPECT_EQ(app.object("Air Balloon").localPosition().y, 150);
  app.run("tap \"Set Initial\"\nframes 100");
  EXPECT_EQ(app.text("Line 1"), "V₁ = 73516.27 m³\nT₁ = 418.15 K\n");
}

TEST(AirBalloon, TheGuidedWalkLeavesOneTrialInTheNotebookWithTheBoardsValues) {
  AppHarness app("Air Balloon Selected");
  // The walk given to the check below uses the same default moves as this one, so its numbers
  // describe the trial just made.
  guided().to(app, 16);
  expectOneTrialOfTheWalk(app, "Air Balloon Selected", guided());
}
