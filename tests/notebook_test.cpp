/*
 * Drives the app through scripted taps, slides and frames, then compares what the notebook panel
 * shows with the trials held in the app's state. A table of free-mode scripts feeds makeTrials, so
 * most tests begin with trials the lesson itself has stored and follow them into the rows, the
 * detail text and the graph. The CSV, graph and constant-formatting functions are also called
 * directly with known values. Two tests of the graph complement each other: one checks the data it
 * is built from, the other the pixels it was drawn at. A random run at the end of the first half
 * checks saving and clearing under arbitrary input.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/monkey.h"
#include "harness.h"
#include "keyboard_user.h"
#include "lessons/lesson_table.h"
#include "lessons/trials.h"
#include "notebook_check.h"
#include "platform/format.h"

namespace {

// One free-mode trial of each lesson, its final state set by `k`.
struct FreeTrial {
  // The scene name doubles as the key of the lesson's trials in the stored state and as the
  // argument of lessonOfScene.
  const char* scene;
  // Each script begins with Reset, so one app can run it again and again; `k` varies the values so
  // that successive trials differ.
  std::string (*script)(int k);
};

// Tests pick entries by position (0 is the syringe, 2 the ball, 3 the balloon), so reordering the
// table would make them load one scene and play the script of another.
const FreeTrial freeTrials[] = {
    {"Syringe Selected",
     [](int k) {
       // With k = 0 the slider goes from 1 to 3.5, with k = 1 from 2 to 2.5 and with k = 2 from 3
       // to 1.5, so the trials move in both directions.
       return "tap \"Reset Button\"\nframes 2\nslide \"Slider\" " + std::to_string(1 + k) +
              "\nframes 1\ntap \"Set Initial\"\nframes 2\nslide \"Slider\" " +
              std::to_string(3.5 - k) + "\nframes 1\ntap \"Get Final\"\nframes 1";
     }},
    {"Spray Paint Selected",
     [](int k) {
       // The two taps on the trigger enclose the spraying time: 40 frames for k = 0, 70 for k = 1
       // and 100 for k = 2.
       return "tap \"Reset Button\"\nframes 2\ntap \"Set Initial\"\nframes 2\ntap \"Trigger\"\n"
              "frames " +
              std::to_string(40 + 30 * k) +
              "\ntap \"Trigger\"\nframes 1\ntap \"Get Final\"\nframes 1";
     }},
    {"Ball Selected",
     [](int k) {
       // The second trial uses the ice cubes and the others the candle, so the table gets a
       // cooling as well as heatings.
       return "tap \"Reset Button\"\nframes 2\ntap \"Set Initial\"\nframes 2\ntap \"" +
              std::string(k == 1 ? "Ice Cubes" : "Candle") + "\"\nframes " +
              std::to_string(150 + 40 * k) + "\ntap \"Get Final\"\nframes 1";
     }},
    {"Air Balloon Selected",
     [](int k) {
       // With k = 0 the slider goes from -60 to 3, and with k = 9 from -51 to 93; the two
       // positions stay apart for each k the tests use.
       return "tap \"Reset Button\"\nframes 2\nslide \"Thermo Slider\" " + std::to_string(-60 + k) +
              "\nframes 1\ntap \"Set Initial\"\nframes 2\nslide \"Thermo Slider\" " +
              std::to_string(10 * k + 3) + "\nframes 1\ntap \"Get Final\"\nframes 1";
     }},
    {"Pressure Cooker Selected",
     [](int k) {
       // Reset leaves the stove as it is set, so the one tap in each trial moves it a setting
       // further: low for k = 0, medium for k = 1, high for k = 2.
       return "tap \"Reset Button\"\nframes 2\ntap \"Set Initial\"\nframes 2\ntap \"Switcher\"\n"
              "frames " +
              std::to_string(100 + 50 * k) + "\ntap \"Get Final\"\nframes 1";
     }},
};

// Into the free mode, then `count` trials.
void makeTrials(AppHarness& app, const FreeTrial& lesson, int count) {
  // This expects the lesson to be in its guided walk, so a test that wants more trials afterwards
  // runs the script itself instead of calling makeTrials again.
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 2");
  for (int k = 0; k < count; ++k) {
    auto lines = app.run(lesson.script(k));
    // An ignored action means the script and the lesson are out of step. The message is built on
    // failure alone, so front() is not reached with an empty list. A failed ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_TRUE(events(lines, "ignored").empty())
        << lesson.scene << " trial " << k << ": " << events(lines, "ignored").front().dump();
  }
}

// Splits at any run of white space, so the padding between a row's columns does not matter; empty
// text gives an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> found;
  for (std::string word; in >> word;) found.push_back(word);
  return found;
}

}  // namespace

// The table shows the stored trials as the board writes them, newest last, and the law's constant
// from either state agrees to the shown precision: the learner sees the law hold.
TEST(Notebook, FreeModeTrialsAreRowsWhoseTwoConstantsAgree) {
  for (const FreeTrial& lesson : freeTrials) {
    SCOPED_TRACE(lesson.scene);
    AppHarness app(lesson.scene);
    makeTrials(app, lesson, 3);
    nlohmann::json trials = notebookTrials(app, lesson.scene);
    ASSERT_EQ(trials.size(), 3u);
    app.run("tap \"Notebook Button\"\nframes 30");
    // The names of a trial's four values in the stored state depend on the law, and looking them
    // up here lets one loop serve all the lessons.
    std::array<std::string, 4> fields = trialFields(lessonOfScene(lesson.scene)->law);
    for (int row = 1; row <= 3; ++row) {
      std::vector<std::string> cells =
          words(app.text("Trial Row " + std::to_string(row) + " Text"));
      // A row is its number, four values and two constants. The check must stop the test, since
      // the cells are indexed next.
      ASSERT_EQ(cells.size(), 7u);
      EXPECT_EQ(cells[0], std::to_string(row));
      for (std::size_t k = 0; k < fields.size(); ++k)
        EXPECT_EQ(cells[k + 1], platform::formatF2(trials[row - 1][fields[k]].get<float>()));
      // The constants are compared as written text, because the measured values are floats and
      // their constants need not be equal bit for bit.
      EXPECT_EQ(cells[5], cells[6]) << "row " << row;
    }
    // Rows of the page that have no trial are hidden rather than left blank.
    EXPECT_FALSE(app.visible("Trial Row 4"));
    EXPECT_EQ(app.text("Notebook Page"), "Trials 1 to 3 of 3");
  }
}

// The notebook outlives Reset and scene loads; Clear empties it only once the learner says yes.
TEST(Notebook, ResetAndLoadsKeepTheTrialsAndOnlyAYesClearsThem) {
  AppHarness app("Syringe Selected");
  app.run("frames 3");
  EXPECT_FALSE(app.visible("Notebook Button")) << "the guided walk shows it once a trial exists";
  makeTrials(app, freeTrials[0], 2);
  // The trip goes through the menu and a different lesson, so the trials must survive their own
  // scene being unloaded, not just a reload.
  app.run(
      "tap \"Reset Button\"\nframes 2\nload \"Main Menu\"\nframes 2\nload \"Ball Selected\"\n"
      "frames 2\nload \"Syringe Selected\"\nframes 2");
  EXPECT_EQ(notebookTrials(app, "Syringe Selected").size(), 2u);
  EXPECT_TRUE(app.visible("Notebook Button")) << "shown in the guided walk once a trial exists";

  app.run("tap \"Notebook Button\"\nframes 30\ntap \"Clear Notebook\"\nframes 2");
  EXPECT_TRUE(app.visible("Clear Question"));
  // Escape closes the question and leaves the panel open, which is why the next step can tap Clear
  // Notebook without opening the panel again.
  EXPECT_TRUE(events(app.run("key Escape\nframes 2"), "ignored").empty()) << "Escape answers no";
  EXPECT_FALSE(app.visible("Clear Question"));
  EXPECT_EQ(notebookTrials(app, "Syringe Selected").size(), 2u);

  app.run("tap \"Clear Notebook\"\nframes 2\ntap \"Clear Yes\"\nframes 2");
  EXPECT_TRUE(notebookTrials(app, "Syringe Selected").empty());
  EXPECT_FALSE(app.visible("Trial Row 1"));
  EXPECT_EQ(app.text("Notebook Page"), "No trials yet");
  // With no trials there is no table to save, so the button is still found but cannot be pressed.
  EXPECT_FALSE(app.object("Save Table").buttonPart()->interactable());
}

// A lesson keeps its newest hundred trials; the panel says which went.
TEST(Notebook, TheHundredAndFirstTrialDropsTheFirst) {
  AppHarness app("Syringe Selected");
  makeTrials(app, freeTrials[0], 100);
  nlohmann::json hundred = notebookTrials(app, "Syringe Selected");
  ASSERT_EQ(hundred.size(), 100u);
  // The lesson is already in the free mode, so the script for the 101st trial is run directly.
  app.run(freeTrials[0].script(100));
  nlohmann::json kept = notebookTrials(app, "Syringe Selected");
  ASSERT_EQ(kept.size(), 100u);
  // The second of the old trials is now the first, which shows that the oldest one was dropped and
  // not the newest refused.
  EXPECT_EQ(kept.front(), hundred[1]);
  app.run("tap \"Notebook Button\"\nframes 30");
  EXPECT_EQ(app.text("Notebook Message"),
            "The notebook keeps the newest 100 trials: trial 1 went to make room.");
  EXPECT_EQ(app.text("Notebook Page"), "Trials 97 to 100 of 100");
  // The page text counts positions among the kept trials, while a row carries the trial's own
  // number, which goes on counting after a drop: position 100 holds trial 101.
  EXPECT_EQ(words(app.text("Trial Row 4 Text")).front(), "101");
}

// Tapping a row selects its trial; the newest is selected when the panel opens.
TEST(Notebook, ARowTapSelectsItsTrialAndPagesTurn) {
  AppHarness app("Air Balloon Selected");
  makeTrials(app, freeTrials[3], 10);
  app.run("tap \"Notebook Button\"\nframes 30");
  // The selected field counts from 0, so 9 is the trial shown as number 10.
  EXPECT_EQ(app.field("Notebook", "NotebookPanel", "selected"), 9);
  EXPECT_EQ(app.text("Trial Detail").substr(0, 9), "Trial 10\n");
  // Row names count within the page. One page back from the newest trials is the first page here,
  // so its third row is trial 3, index 2.
  app.run("tap \"Previous Page\"\nframes 1\ntap \"Trial Row 3\"\nframes 1");
  EXPECT_EQ(app.field("Notebook", "NotebookPanel", "selected"), 2);
  // The selected row's image is filled, and the row selected before must have lost its fill.
  EXPECT_EQ(app.object("Trial Row 3").imagePart()->fill, 1);
  EXPECT_EQ(app.object("Trial Row 2").imagePart()->fill, 0);
  // Temperatures show their Celsius value beside the kelvin.
  EXPECT_NE(app.text("Trial Detail").find(" K ("), std::string::npos) << app.text("Trial Detail");
}

TEST(Notebook, TheCsvOfKnownTrialsIsExact) {
  const Lesson& ball = *lessonOfScene("Ball Selected");
  // The values are chosen for their notation: 298.15f has to come out as 298.15 and not with the
  // float's further digits, and 1e-05f and 69000 show a small and a large number.
  const Trial trials[] = {{400, 298.15f, 410.5f, 305.9f}, {0.1f, 1e-05f, 69000, 2.5f}};
  // The last argument is the number of the first trial, so that rows keep their numbers after old
  // trials have been dropped: here they are 7 and 8. Lines end in a carriage return and a line
  // feed, the last one too.
  EXPECT_EQ(trialsCsv(ball, trials, 7),
            "Trial,V₁ (in³),T₁ (K),V₂ (in³),T₂ (K)\r\n"
            "7,400,298.15,410.5,305.9\r\n"
            "8,0.1,1e-05,69000,2.5\r\n");
  EXPECT_EQ(trialsCsv(*lessonOfScene("Syringe Selected"), {}),
            "Trial,P₁ (atm),V₁ (ml),P₂ (atm),V₂ (ml)\r\n");
  struct Field {
    const char* text;
    const char* written;
  };
  // A comma, a quote, a line feed or a carriage return puts the field in quotes, and a quote
  // inside is doubled; a plain field stays bare.
  for (Field field :
       {Field{"plain", "plain"}, Field{"a,b", "\"a,b\""}, Field{"say \"hi\"", "\"say \"\"hi\"\"\""},
        Field{"two\nlines", "\"two\nlines\""}, Field{"cr\r", "\"cr\r\""}})
    EXPECT_EQ(csvField(field.text), field.written);
}

// Each point lies on its trial's law; a straight law's line drawn on to 0 K meets the origin.
TEST(Notebook, TheGraphPutsBothStatesOnTheirLaw) {
  for (const FreeTrial& lesson : freeTrials) {
    SCOPED_TRACE(lesson.scene);
    AppHarness app(lesson.scene);
    makeTrials(app, lesson, 1);
    const Lesson& shown = *lessonOfScene(lesson.scene);
    nlohmann::json stored = notebookTrials(app, lesson.scene)[0];
    std::array<std::string, 4> fields = trialFields(shown.law);
    // The four names come in the order of the members of Trial: both values of the initial state,
    // then both of the final one.
    Trial trial{stored[fields[0]], stored[fields[1]], stored[fields[2]], stored[fields[3]]};
    TrialGraph graph = trialGraph(shown, &trial);
    // The law's second quantity runs along the horizontal axis, so the first is the height in all
    // the sums below.
    EXPECT_EQ(graph.x.title,
              std::string(shown.law.second) + " (" + std::string(shown.secondUnit) + ")");
    // The order of the series matters to what follows: the law's line comes first, the two states
    // come last, and a straight law has its dashed extension at index 1.
    ASSERT_GE(graph.series.size(), 3u);
    const platform::GraphSeries& law = graph.series.front();
    // Half a pixel of a 500-pixel plot, in the data's units.
    double tolerance = 0.5 / 500 * (graph.y.to - graph.y.from);
    for (const platform::GraphSeries& points :
         {graph.series[graph.series.size() - 2], graph.series.back()}) {
      ASSERT_EQ(points.stroke, platform::GraphStroke::Points);
      platform::GraphPoint p = points.points.at(0);
      // For a product law the height is the constant divided by x, for a quotient law the constant
      // times x. With 400 in³ at 298.15 K the constant is about 1.3416, which puts 305.9 K at
      // about 410.4 in³.
      double onLaw = shown.law.constant == LawConstant::Product
                         ? lawConstant(shown.law, trial.first1, trial.second1) / p.x
                         : p.x * lawConstant(shown.law, trial.first1, trial.second1);
      EXPECT_NEAR(p.y, onLaw, tolerance) << points.legend;
      EXPECT_LE(p.x, graph.x.to);
      EXPECT_LE(p.y, graph.y.to);
    }
    if (shown.law.constant == LawConstant::Product) {
      // The product law is a curve, so it takes many short segments to look like one.
      EXPECT_GE(law.points.size(), 100u);
      for (const platform::GraphPoint& p : law.points)
        EXPECT_NEAR(p.x * p.y, trial.first1 * trial.second1, 1e-3);
    } else {
      const platform::GraphSeries& extrapolated = graph.series[1];
      EXPECT_EQ(extrapolated.stroke, platform::GraphStroke::Dashed);
      EXPECT_EQ(extrapolated.points.front().x, 0);
      EXPECT_NEAR(extrapolated.points.front().y, 0, tolerance);
    }
  }
}

namespace {

// Counts the saves that succeeded; failed outcomes are reported to the observer as well and are
// left out.
class SaveCounter : public engine::Observer {
 public:
  int saves = 0;
  void saved(const platform::SaveOutcome& outcome) override {
    if (outcome.saved()) ++saves;
  }
};

}  // namespace

// The random run makes, saves and clears trials too, and the notebook's rules hold throughout.
TEST(Notebook, TheMonkeyFillsSavesAndClearsNotebooks) {
  AppHarness app("Syringe Selected", 11);
  SaveCounter counter;
  app.world().addObserver(counter);
  MonkeyOptions options;
  options.events = 4000;
  options.seed = 11;
  // The run is given the scenes of all the lessons, so each lesson's notebook can come up.
  for (const Lesson& lesson : lessons()) options.scenes.emplace_back(lesson.scene);
  std::ostringstream out;
  EXPECT_EQ(runMonkey(app.world(), options, out), 0) << out.str();
  // The counter is declared after the app and so is destroyed before it; it has to be taken out of
  // the world first.
  app.world().removeObserver(counter);
  // Without this, a run that happened to save nothing would pass and prove nothing about saving.
  EXPECT_GT(counter.saves, 0);
}

// As drawn, read back from the state: every point of a trial lies on its law within half a
// pixel, and the line drawn on to 0 K meets the axes' origin.
TEST(Notebook, TheDrawnGraphHoldsTheLawWithinHalfAPixel) {
  for (const FreeTrial& lesson : freeTrials) {
    SCOPED_TRACE(lesson.scene);
    AppHarness app(lesson.scene);
    makeTrials(app, lesson, 1);
    const Law& law = lessonOfScene(lesson.scene)->law;
    app.run("tap \"Notebook Button\"\nframes 30");
    nlohmann::json state = app.run("state").front()["state"];
    nlohmann::json stored = state["notebook"][lesson.scene][0];
    std::array<std::string, 4> fields = trialFields(law);
    double constant =
        lawConstant(law, stored[fields[0]].get<float>(), stored[fields[1]].get<float>());
    // The graph stays null if no object of that name has one, and contains() is then false, so the
    // assertion fails before anything is indexed.
    nlohmann::json graph;
    for (const auto& o : state["objects"])
      if (o["name"] == "Notebook Graph") graph = o["graph"];
    ASSERT_TRUE(graph.contains("series")) << "the graph part is drawn";
    double left = graph["plot"][0], top = graph["plot"][1], width = graph["plot"][2],
           height = graph["plot"][3];
    double xFrom = graph["x"]["from"], xTo = graph["x"]["to"], yFrom = graph["y"]["from"],
           yTo = graph["y"]["to"];
    // Turns a drawn pixel back into data units. On a plot 500 pixels wide from pixel 100, with an
    // axis from 0 to 10, pixel 350 gives 5.
    auto dataX = [&](double px) { return xFrom + (px - left) / width * (xTo - xFrom); };
    // Pixels count downwards and the axis upwards, so the axis's lower end lies at top + height.
    auto pixelY = [&](double y) { return top + height - (y - yFrom) / (yTo - yFrom) * height; };
    auto onLaw = [&](double x) {
      return law.constant == LawConstant::Product ? constant / x : constant * x;
    };
    int checked = 0;
    for (const auto& series : graph["series"]) {
      // The curve of a product law is checked point by point along with the states; for a quotient
      // law the states and the start of the dashed line are checked.
      bool line = series["stroke"] == "solid" && law.constant == LawConstant::Product;
      if (series["stroke"] != "points" && !line) continue;
      for (const auto& point : series["points"]) {
        if (point.is_null()) continue;
        EXPECT_NEAR(point[1].get<double>(), pixelY(onLaw(dataX(point[0]))), 0.5)
            << series["legend"];
        ++checked;
      }
    }
    // Both states must have been compared, or a graph without points would pass.
    EXPECT_GE(checked, 2);
    if (law.constant == LawConstant::Quotient) {
      const auto& extrapolated = graph["series"][1];
      ASSERT_EQ(extrapolated["stroke"], "dashed");
      // The lower left corner of the plot stands for zero on both axes when the line to 0 K starts
      // exactly there.
      EXPECT_NEAR(extrapolated["points"][0][0].get<double>(), left, 0.5);
      EXPECT_NEAR(extrapolated["points"][0][1].get<double>(), top + height, 0.5);
    }
  }
}

// A constant below 1 keeps three digits, so that the cooker's does not read 0.00, and the final
// one is written to the initial one's decimals, so that the two can be compared.
TEST(Notebook, SmallConstantsKeepThreeDigitsWrittenAlike) {
  struct Case {
    // `like` decides how many decimals are written and `value` is what gets written.
    double value, like;
    const char* written;
  };
  // In the case of 0.0100004, three digits of its own would give 0.0100, but 0.0099996 needs five
  // decimals, so both read 0.01000. The sign does not count as a digit: -0.25 becomes -0.250.
  for (Case c : {Case{8.75, 8.75, "8.75"}, Case{175.8125, 175.8125, "175.81"},
                 Case{0.0031931, 0.0031931, "0.00319"}, Case{0.0031949, 0.0031931, "0.00319"},
                 Case{0.5, 0.5, "0.500"}, Case{0.0100004, 0.0099996, "0.01000"},
                 Case{-0.25, 0.25, "-0.250"}})
    EXPECT_EQ(formatConstant(c.value, c.like), c.written) << c.value;
}

// The panel works from the keyboard: Return on the button opens it with the focus inside, the
// question's Escape answers no, and Escape closes the panel with the focus back on the button.
TEST(Notebook, TheKeyboardOpensAsksAndClosesThePanel) {
  AppHarness app("Ball Selected");
  makeTrials(app, freeTrials[2], 1);
  KeyboardUser user(app);
  ASSERT_TRUE(user.focusOn("Notebook Button"));
  user.key("Return");
  app.run("frames 30");
  EXPECT_TRUE(app.visible("Notebook Panel"));
  // The focus has to land inside the panel, or Return would go on acting on the button behind it.
  EXPECT_EQ(user.focus(), "Notebook Close");
  ASSERT_TRUE(user.focusOn("Clear Notebook"));
  user.key("Return");
  app.run("frames 2");
  EXPECT_EQ(user.focus(), "Clear Yes");
  // The first Escape answers the question and the second closes the panel, so one key press must
  // not do both.
  user.key("Escape");
  app.run("frames 2");
  EXPECT_FALSE(app.visible("Clear Question"));
  EXPECT_EQ(notebookTrials(app, "Ball Selected").size(), 1u);
  user.key("Escape");
  app.run("frames 30");
  EXPECT_FALSE(app.visible("Notebook Panel"));
  EXPECT_EQ(user.focus(), "Notebook Button");
}
