#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/monkey.h"
#include "engine/layout.h"
#include "graph_points.h"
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
       return "tap \"Reset Button\"\nframes 2\nslide \"Thermo Slider\" " +
              std::to_string(1 + 0.4 * k) +
              "\nframes 1\ntap \"Set Initial\"\nframes 2\nslide \"Thermo Slider\" " +
              std::to_string(5 - 0.3 * k) + "\nframes 1\ntap \"Get Final\"\nframes 1";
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

void enterFreeMode(AppHarness& app) { app.run("frames 3\ntap \"Skip Lesson\"\nframes 2"); }

// `count` trials in the free mode.
void addTrials(AppHarness& app, const FreeTrial& lesson, int count) {
  for (int k = 0; k < count; ++k) {
    auto lines = app.run(lesson.script(k));
    ASSERT_TRUE(events(lines, "ignored").empty())
        << lesson.scene << " trial " << k << ": " << events(lines, "ignored").front().dump();
  }
}

// Into the free mode, then `count` trials.
void makeTrials(AppHarness& app, const FreeTrial& lesson, int count) {
  enterFreeMode(app);
  addTrials(app, lesson, count);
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

// A spreadsheet opens the table as UTF-8 by its byte-order mark, with the numbers as the board
// writes them, each temperature in ºC beside its kelvin, and the law's constant of either state.
TEST(Notebook, TheCsvOfKnownTrialsIsExact) {
  const Trial syringe[] = {{2.87f, 3, 2.1525f, 4}, {4.3f, 2, 1.72f, 5.0001f}};
  EXPECT_EQ(trialsCsv(*lessonOfScene("Syringe Selected"), syringe),
            "\xEF\xBB\xBF"
            "Trial,P₁ (atm),V₁ (ml),P₂ (atm),V₂ (ml),P₁·V₁ (atm·ml),P₂·V₂ (atm·ml)\r\n"
            "1,2.87,3.00,2.15,4.00,8.61,8.61\r\n"
            "2,4.30,2.00,1.72,5.00,8.60,8.60\r\n");
  const Trial cooker[] = {{14.7f, 313.15f, 18.457737f, 393.2f},
                          {15.5f, 330.15f, 15.828638f, 337.15f}};
  EXPECT_EQ(trialsCsv(*lessonOfScene("Pressure Cooker Selected"), cooker, 7),
            "\xEF\xBB\xBF"
            "Trial,P₁ (psi),T₁ (K),T₁ (ºC),P₂ (psi),T₂ (K),T₂ (ºC),P₁/T₁ (psi/K),P₂/T₂ (psi/K)\r\n"
            "7,14.70,313.15,40.00,18.46,393.20,120.05,0.0469,0.0469\r\n"
            "8,15.50,330.15,57.00,15.83,337.15,64.00,0.0469,0.0469\r\n");
  EXPECT_EQ(trialsCsv(*lessonOfScene("Ball Selected"), {}),
            "\xEF\xBB\xBFTrial,V₁ (in³),T₁ (K),T₁ (ºC),V₂ (in³),T₂ (K),T₂ (ºC),V₁/T₁ (in³/K),"
            "V₂/T₂ (in³/K)\r\n");
  struct Field {
    const char* text;
    const char* written;
  };
  for (Field field :
       {Field{"plain", "plain"}, Field{"a,b", "\"a,b\""}, Field{"say \"hi\"", "\"say \"\"hi\"\"\""},
        Field{"two\nlines", "\"two\nlines\""}, Field{"cr\r", "\"cr\r\""}})
    EXPECT_EQ(csvField(field.text), field.written);
}

namespace {

// Trials as the apparatus makes them: the initial state's first quantity from the lesson's law
// through its starting state, rounded as the board writes it, and the final one computed through
// the trial's own constant, as the lessons compute it. So the trials share one constant up to
// that rounding.
struct LawFixture {
  const char* scene;
  double constant;                               // of the lesson's starting state
  std::vector<std::pair<float, float>> seconds;  // each trial's second quantity, initial and final
  const char* legend;                            // of the law through them all
};

const LawFixture fixtures[] = {
    {"Syringe Selected",
     2.37 * 3.63,
     {{2, 4.5f}, {3, 2.5f}, {4.4f, 2}, {5, 3.1f}},
     "P·V = 8.61 atm·ml"},
    {"Spray Paint Selected",
     35,
     {{35, 13.72f}, {15.22f, 6.04f}, {5.79f, 1.75f}},
     "P·V = 34.99 atm·ml"},
    {"Ball Selected",
     400 / 298.15,
     {{298.15f, 318.25f}, {283.05f, 300.15f}, {310.35f, 290.15f}},
     "V/T = 1.34 in³/K"},
    {"Air Balloon Selected",
     70000 / 398.15,
     {{398.15f, 418.15f}, {405.15f, 401.65f}},
     "V/T = 175.81 m³/K"},
    {"Pressure Cooker Selected",
     14.70 / 313.15,
     {{313.15f, 393.3f}, {330.15f, 360.15f}},
     "P/T = 0.0469 psi/K"},
};

std::vector<Trial> trialsOf(const LawFixture& fixture) {
  bool product = lessonOfScene(fixture.scene)->law.constant == LawConstant::Product;
  std::vector<Trial> trials;
  for (auto [second1, second2] : fixture.seconds) {
    auto first =
        static_cast<float>(product ? fixture.constant / second1 : fixture.constant * second1);
    float first1 = platform::roundedF2(first);
    float first2 = product ? first1 * second1 / second2 : second2 * first1 / second1;
    trials.push_back({first1, second1, first2, second2});
  }
  return trials;
}

std::vector<GraphView> viewsOf(const Law& law) {
  if (hasReciprocalView(law)) return {GraphView::Law, GraphView::Reciprocal};
  return {GraphView::Law};
}

void expectSameAxis(const platform::GraphAxis& axis, const platform::GraphAxis& first) {
  EXPECT_EQ(axis.title, first.title);
  EXPECT_EQ(axis.from, first.from);
  EXPECT_EQ(axis.to, first.to);
  ASSERT_EQ(axis.secondary.has_value(), first.secondary.has_value());
  if (axis.secondary) {
    EXPECT_EQ(axis.secondary->title, first.secondary->title);
    EXPECT_EQ(axis.secondary->offset, first.secondary->offset);
  }
}

}  // namespace

// The axes are the apparatus' whole span from 0, the same without trials, with some or with all
// of them and whichever is selected; temperatures are in kelvin with ºC along the top, and
// Boyle's law may be plotted against 1/V.
TEST(Notebook, TheGraphsAxesHoldTheApparatusWhateverTheTrials) {
  for (const LawFixture& fixture : fixtures) {
    const Lesson& lesson = *lessonOfScene(fixture.scene);
    std::vector<Trial> trials = trialsOf(fixture);
    for (GraphView view : viewsOf(lesson.law)) {
      SCOPED_TRACE(std::string(fixture.scene) + (view == GraphView::Law ? "" : ", against 1/V"));
      TrialGraph empty = trialsGraph(lesson, {}, -1, 1, view);
      EXPECT_TRUE(empty.series.empty());
      EXPECT_EQ(empty.x.from, 0);
      EXPECT_EQ(empty.y.from, 0);
      for (std::size_t count = 1; count <= trials.size(); ++count)
        for (int selected = -1; selected < static_cast<int>(count); ++selected) {
          TrialGraph graph = trialsGraph(lesson, std::span(trials).first(count), selected, 1, view);
          expectSameAxis(graph.x, empty.x);
          expectSameAxis(graph.y, empty.y);
          for (const platform::GraphSeries& series : graph.series)
            if (series.stroke == platform::GraphStroke::Points)
              for (platform::GraphPoint point : series.points) {
                EXPECT_GT(point.x, 0);
                EXPECT_LT(point.x, empty.x.to);
                EXPECT_LT(point.y, empty.y.to);
              }
        }
      std::string across = view == GraphView::Reciprocal ? "1/V (1/ml)"
                                                         : std::string(lesson.law.second) + " (" +
                                                               std::string(lesson.secondUnit) + ")";
      EXPECT_EQ(empty.x.title, across);
      EXPECT_EQ(empty.x.secondary.has_value(), inKelvin(lesson.law));
      if (empty.x.secondary) {
        EXPECT_EQ(empty.x.secondary->title, "T (ºC)");
        EXPECT_EQ(empty.x.secondary->offset, -273.15);
      }
    }
  }
}

// Every trial's two states lie on the one law through the mean of their constants, solid where
// the apparatus reaches and dashed on to 0 K; the selected trial's states stand apart in their
// own colour, joined along their law.
TEST(Notebook, TheGraphPutsEveryTrialOnOneLawAndSetsTheSelectedApart) {
  for (const LawFixture& fixture : fixtures) {
    const Lesson& lesson = *lessonOfScene(fixture.scene);
    std::vector<Trial> trials = trialsOf(fixture);
    for (GraphView view : viewsOf(lesson.law)) {
      SCOPED_TRACE(std::string(fixture.scene) + (view == GraphView::Law ? "" : ", against 1/V"));
      TrialGraph graph = trialsGraph(lesson, trials, 1, 5, view);
      ASSERT_EQ(graph.series.size(), 6u);
      const platform::GraphSeries& law = graph.series[0];
      EXPECT_EQ(law.legend, fixture.legend);
      EXPECT_EQ(graph.series[1].legend, "extrapolated");
      EXPECT_EQ(graph.series[1].stroke, platform::GraphStroke::Dashed);
      bool straight = view == GraphView::Reciprocal || !hasReciprocalView(lesson.law);
      double mean = 0;
      for (const Trial& trial : trials)
        mean += (lawConstant(lesson.law, trial.first1, trial.second1) +
                 lawConstant(lesson.law, trial.first2, trial.second2)) /
                (2.0 * static_cast<double>(trials.size()));
      auto onLaw = [&](double x) { return straight ? mean * x : mean / x; };
      for (std::size_t piece = 0; piece < 3; ++piece)
        for (platform::GraphPoint point : graph.series[piece].points)
          EXPECT_NEAR(point.y, onLaw(point.x), 1e-9 * point.y) << piece;
      if (straight) {
        EXPECT_EQ(graph.series[1].points.front().x, 0);
        EXPECT_EQ(graph.series[1].points.front().y, 0);
      } else {
        EXPECT_GT(graph.series[1].points.front().y, graph.y.to) << "from beyond the top";
      }
      // Each state where the view puts it: the selected trial's apart, every other's together.
      std::vector<platform::GraphPoint> states;
      for (const Trial& trial : trials)
        for (auto [first, second] :
             {std::pair{trial.first1, trial.second1}, std::pair{trial.first2, trial.second2}})
          states.push_back({view == GraphView::Reciprocal ? 1.0 / second : second, first});
      const platform::GraphSeries& others = graph.series[3];
      const platform::GraphSeries& selected = graph.series[5];
      EXPECT_EQ(others.legend, "other trials");
      EXPECT_EQ(selected.legend, "trial 6");
      EXPECT_NE(selected.colour, others.colour);
      std::vector<platform::GraphPoint> shown = others.points;
      shown.insert(shown.begin() + 2, selected.points.begin(), selected.points.end());
      ASSERT_EQ(shown.size(), states.size());
      for (std::size_t k = 0; k < states.size(); ++k) {
        EXPECT_EQ(shown[k].x, states[k].x) << k;
        EXPECT_EQ(shown[k].y, states[k].y) << k;
      }
      // Joined along the trial's own law, whose float arithmetic the lesson rounded.
      const platform::GraphSeries& path = graph.series[4];
      EXPECT_EQ(path.colour, selected.colour);
      EXPECT_EQ(path.stroke, platform::GraphStroke::Solid);
      for (auto [end, state] : {std::pair{path.points.front(), selected.points[0]},
                                std::pair{path.points.back(), selected.points[1]}}) {
        EXPECT_DOUBLE_EQ(end.x, state.x);
        EXPECT_NEAR(end.y, state.y, 1e-6 * state.y);
      }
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
  AppHarness app("Syringe Selected", 12);
  SaveCounter counter;
  app.world().addObserver(counter);
  MonkeyOptions options;
  options.events = 4000;
  options.seed = 12;
  for (const Lesson& lesson : lessons()) options.scenes.emplace_back(lesson.scene);
  std::ostringstream out;
  EXPECT_EQ(runMonkey(app.world(), options, out), 0) << out.str();
  app.world().removeObserver(counter);
  EXPECT_GT(counter.saves, 0);
}

// The spans that the graph's axes hold are what each apparatus reaches: a trial from one end of
// it to the other meets both ends of both quantities, to the board's last decimal.
TEST(Notebook, TheLessonsSpansAreWhatTheirApparatusReaches) {
  struct Ends {
    const char* scene;
    const char* toOne;    // from the free mode's start
    const char* toOther;  // after Set Initial
  };
  const Ends ends[] = {
      {"Syringe Selected", "slide \"Slider\" 1", "slide \"Slider\" 4"},
      {"Spray Paint Selected", "", "tap \"Trigger\"\nframes 600\ntap \"Trigger\""},
      {"Ball Selected", "tap \"Ice Cubes\"\nwait 20\ntap \"Do Nothing\"\nwait 2",
       "tap \"Candle\"\nwait 15\ntap \"Do Nothing\"\nwait 2"},
      {"Air Balloon Selected", "slide \"Thermo Slider\" 1", "slide \"Thermo Slider\" 5"},
      {"Pressure Cooker Selected", "",
       "tap \"Switcher\"\nframes 30\ntap \"Switcher\"\nframes 30\ntap \"Switcher\"\nframes 2000"},
  };
  for (const Ends& end : ends) {
    SCOPED_TRACE(end.scene);
    const Lesson& lesson = *lessonOfScene(end.scene);
    AppHarness app(end.scene);
    app.run(std::string("frames 3\ntap \"Skip Lesson\"\nframes 30\n") + end.toOne +
            "\nframes 2\ntap \"Set Initial\"\nframes 30\n" + end.toOther +
            "\nframes 2\ntap \"Get Final\"\nframes 2");
    nlohmann::json trials = notebookTrials(app, end.scene);
    ASSERT_EQ(trials.size(), 1u);
    std::array<std::string, 4> fields = trialFields(lesson.law);
    for (std::size_t quantity = 0; quantity < 2; ++quantity) {
      double one = trials[0][fields[quantity]], other = trials[0][fields[quantity + 2]];
      const Span& span = quantity == 0 ? lesson.firstSpan : lesson.secondSpan;
      EXPECT_NEAR(std::min(one, other), span.least, 0.01) << fields[quantity];
      EXPECT_NEAR(std::max(one, other), span.most, 0.01) << fields[quantity];
    }
  }
}

namespace {

nlohmann::json notebookGraph(AppHarness& app) {
  nlohmann::json state = app.run("state").front()["state"];
  for (const auto& o : state["objects"])
    if (o["name"] == "Notebook Graph") return o["graph"];
  ADD_FAILURE() << "no notebook graph";
  return {};
}

// Every state drawn lies within half a pixel of the law's line or curve, solid or dashed, and
// inside the plot.
void expectEveryStateOnTheLaw(const nlohmann::json& graph) {
  const nlohmann::json& plot = graph["plot"];
  std::vector<nlohmann::json> law;
  int states = 0;
  for (const auto& series : graph["series"])
    if (series["stroke"] != "points" && series["colour"] == 0) law.push_back(series["points"]);
  for (const auto& series : graph["series"]) {
    if (series["stroke"] != "points") continue;
    for (const auto& point : series["points"]) {
      double nearest = INFINITY;
      for (const auto& piece : law) nearest = std::min(nearest, distance(point, piece));
      EXPECT_LE(nearest, 0.5) << series["legend"] << " " << point;
      EXPECT_GE(point[0].get<double>(), plot[0].get<double>());
      EXPECT_LE(point[0].get<double>(), plot[0].get<double>() + plot[2].get<double>());
      EXPECT_GE(point[1].get<double>(), plot[1].get<double>());
      EXPECT_LE(point[1].get<double>(), plot[1].get<double>() + plot[3].get<double>());
      ++states;
    }
  }
  EXPECT_GT(states, 0);
}

}  // namespace

// As drawn, read back from the state: with a notebook of several trials, every state of each lies
// on the lesson's one law within half a pixel, whichever row is selected, and the axes and the
// plot are those of the empty notebook; in Boyle's lessons against 1/V too, and the temperatures'
// ºC scale is kelvin's less 273.15.
TEST(Notebook, TheDrawnGraphHoldsEveryTrialOnOneLawOnFixedAxes) {
  constexpr int count = 4;
  for (const FreeTrial& lesson : freeTrials) {
    SCOPED_TRACE(lesson.scene);
    const Law& law = lessonOfScene(lesson.scene)->law;
    AppHarness app(lesson.scene);
    enterFreeMode(app);
    app.run("tap \"Notebook Button\"\nframes 30");
    EXPECT_EQ(app.visible("Graph Switch"), hasReciprocalView(law));
    // The empty notebook's graph in each view, which the switch keeps until it is tapped again.
    std::vector<nlohmann::json> empty{notebookGraph(app)};
    if (hasReciprocalView(law)) {
      app.run("tap \"Graph Switch\"\nframes 2");
      empty.push_back(notebookGraph(app));
      app.run("tap \"Graph Switch\"\nframes 2");
    }
    app.run("tap \"Notebook Close\"\nframes 30");
    addTrials(app, lesson, count);
    app.run("tap \"Notebook Button\"\nframes 30");
    for (int switches = 0; switches <= (hasReciprocalView(law) ? 1 : 0); ++switches) {
      SCOPED_TRACE(switches ? "against 1/V" : "against the law's own quantity");
      if (switches) app.run("tap \"Graph Switch\"\nframes 2");
      const nlohmann::json& before = empty[static_cast<std::size_t>(switches)];
      for (int row = count; row >= 1; --row) {
        app.run("tap \"Trial Row " + std::to_string(row) + "\"\nframes 1");
        nlohmann::json graph = notebookGraph(app);
        EXPECT_EQ(graph["x"], before["x"]) << "row " << row;
        EXPECT_EQ(graph["y"], before["y"]) << "row " << row;
        EXPECT_EQ(graph["plot"], before["plot"]) << "row " << row;
        expectEveryStateOnTheLaw(graph);
        EXPECT_EQ(graph["series"].back()["legend"], "trial " + std::to_string(row));
      }
    }
    if (hasReciprocalView(law)) {
      EXPECT_EQ(empty[1]["x"]["title"], "1/V (1/ml)");
    }
    const nlohmann::json& x = empty[0]["x"];
    ASSERT_EQ(x.contains("secondary"), inKelvin(law)) << x;
    if (!inKelvin(law)) continue;
    EXPECT_EQ(x["secondary"]["title"], "T (ºC)");
    EXPECT_EQ(x["secondary"]["offset"], -273.15);
    EXPECT_GE(x["secondary"]["from"].get<double>(), x["from"].get<double>() - 273.15);
    EXPECT_LE(x["secondary"]["to"].get<double>(), x["to"].get<double>() - 273.15);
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

// Boyle's lessons switch the graph from the keyboard as with a tap: a control the size of the
// panel's others, set apart from its neighbours, that says what it shows next.
TEST(Notebook, TheGraphSwitchIsAControlLikeTheOthers) {
  AppHarness app("Syringe Selected");
  makeTrials(app, freeTrials[0], 1);
  app.run("tap \"Notebook Button\"\nframes 30");
  EXPECT_EQ(app.text("Graph Switch Label"), "Show P against 1/V");
  EXPECT_EQ(notebookGraph(app)["x"]["title"], "V (ml)");
  KeyboardUser user(app);
  ASSERT_TRUE(user.focusOn("Graph Switch"));
  user.key("Return");
  app.run("frames 2");
  EXPECT_EQ(app.text("Graph Switch Label"), "Show P against V");
  EXPECT_EQ(notebookGraph(app)["x"]["title"], "1/V (1/ml)");
  engine::Rect own = engine::rectOf(app.object("Graph Switch"));
  EXPECT_GE(std::min(own.right - own.left, own.top - own.bottom), 96);
  for (const char* neighbour :
       {"Save Table", "Clear Notebook", "Notebook Close", "Next Page", "Trial Detail"}) {
    engine::Rect other = engine::rectOf(app.object(neighbour));
    float apart = std::max({other.left - own.right, own.left - other.right, other.bottom - own.top,
                            own.bottom - other.top});
    EXPECT_GE(apart, 16) << neighbour;
  }
}
