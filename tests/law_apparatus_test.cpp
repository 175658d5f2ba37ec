#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "lessons/lesson_table.h"
#include "lessons/trials.h"
#include "notebook_check.h"

namespace {

// The numbers a text writes, in order.
std::vector<double> numbersOf(const std::string& text) {
  static const std::regex number(R"(-?\d+\.\d+)");
  std::vector<double> numbers;
  for (std::sregex_iterator match(text.begin(), text.end(), number), end; match != end; ++match)
    numbers.push_back(std::stod(match->str()));
  return numbers;
}

double numberOf(AppHarness& app, const std::string& object) {
  std::vector<double> numbers = numbersOf(app.text(object));
  EXPECT_EQ(numbers.size(), 1u) << object << ": " << app.text(object);
  return numbers.empty() ? NAN : numbers.front();
}

// What each quantity of a board reads to: half of its last shown digit.
constexpr double shown = 0.005;

// One free-mode trial: the moves to its initial state and on to its final one.
struct Moves {
  std::string initial;
  std::string final;
};

struct Apparatus {
  const char* scene;
  // The instruments' readings of the law's first and second quantity, in the board's units
  // (a temperature in kelvin).
  std::function<double(AppHarness&)> first, second;
  bool firstFollows;  // the first quantity follows the second by the law; else the other way
  // The law through the lesson's starting state: the quantity that follows from the one set.
  std::function<double(double)> law;
  const char* resultLine;  // the solution line that ends with the law's answer
  std::vector<Moves> trials;
};

double kelvin(double celsius) { return celsius + 273.15; }

std::vector<Apparatus> apparatus() {
  auto reading = [](const char* object) {
    return [object](AppHarness& app) { return numberOf(app, object); };
  };
  auto kelvinReading = [](const char* object) {
    return [object](AppHarness& app) { return kelvin(numberOf(app, object)); };
  };
  auto slide = [](const char* slider, double value) {
    return "slide \"" + std::string(slider) + "\" " + std::to_string(value) + "\nframes 1";
  };
  // Heating or cooling for some frames, then every pending step landed.
  auto ball = [](const char* control, int frames) {
    return "tap \"" + std::string(control) + "\"\nframes " + std::to_string(frames) +
           "\ntap \"Do Nothing\"\nwait 2";
  };
  auto spray = [](int frames) {
    return "tap \"Trigger\"\nframes " + std::to_string(frames) + "\ntap \"Trigger\"\nframes 1";
  };
  // The next heat setting (the switch cycles low, medium, high, off) for some frames.
  auto stove = [](int frames) { return "tap \"Switcher\"\nframes " + std::to_string(frames); };
  return {
      {"Syringe Selected",
       reading("Pressure Reading"),
       reading("Volume Text and Value"),
       true,
       [](double volume) { return 2.37 * 3.63 / volume; },
       "Line 2",
       {{slide("Slider", 1), slide("Slider", 4)},
        {slide("Slider", 3.3), slide("Slider", 1.8)},
        {slide("Slider", 2.45), slide("Slider", 2.9)}}},
      {"Ball Selected",
       reading("Volume Reading"),
       kelvinReading("Temperature Reading"),
       true,
       [](double kelvin) { return 400 * kelvin / 298.15; },
       "Line 1",
       {{ball("Candle", 120), ball("Ice Cubes", 60)},
        {ball("Ice Cubes", 250), ball("Candle", 90)},
        {ball("Candle", 7), ball("Candle", 33)}}},
      {"Air Balloon Selected",
       reading("Volume Reading"),
       kelvinReading("Temperature Reading"),
       true,
       [](double kelvin) { return 70000 * kelvin / 398.15; },
       "Line 1",
       {{slide("Thermo Slider", 1.6), slide("Thermo Slider", 4.2)},
        {slide("Thermo Slider", 5), slide("Thermo Slider", 2.35)},
        {slide("Thermo Slider", 3), slide("Thermo Slider", 3.7)}}},
      {"Pressure Cooker Selected",
       reading("Pressure Reading"),
       [](AppHarness& app) {
         return kelvin(app.field("Lesson", "PressureCookerStoryLine", "temperature").get<float>());
       },
       true,
       [](double kelvin) { return 14.70 * kelvin / 313.15; },
       "Line 1",
       {{stove(400), stove(150)}, {stove(120), stove(300)}, {stove(600), stove(130)}}},
      {"Spray Paint Selected",
       reading("Pressure Reading"),
       reading("Volume Reading"),
       false,
       [](double pressure) { return 35 / pressure; },
       "Line 1",
       {{spray(20), spray(30)}, {spray(3), spray(200)}, {spray(90), spray(9)}}},
  };
}

// How far a trial's law constant can stray from the true one when each of its two quantities
// is rounded to two decimals.
double constantSpread(const Law& law, double first, double second) {
  if (law.constant == LawConstant::Product) return shown * (first + second);
  return shown / second + shown * first / (second * second);
}

}  // namespace

// The apparatus follows the law through the lesson's starting state wherever the learner takes
// it; Set Initial writes what the instruments read, Get Final's answer is what they then read,
// and the trials of different states share the law's one constant.
TEST(LawApparatus, ReadsTheLawAtEveryStateAndTheBoardAgreesWithIt) {
  for (const Apparatus& lesson : apparatus()) {
    SCOPED_TRACE(lesson.scene);
    const Law& law = lessonOfScene(lesson.scene)->law;
    AppHarness app(lesson.scene);
    app.run("frames 3\ntap \"Skip Lesson\"\nframes 1");
    auto expectTheLaw = [&](const std::string& when) {
      double first = lesson.first(app), second = lesson.second(app);
      double set = lesson.firstFollows ? second : first;
      double following = lesson.firstFollows ? first : second;
      // The app works in 32-bit floats: a few of their steps more at 70000 m³.
      EXPECT_NEAR(following, lesson.law(set), shown + 2e-7 * following) << when;
    };
    for (const Moves& trial : lesson.trials) {
      SCOPED_TRACE(trial.initial + " then " + trial.final);
      app.run(trial.initial);
      expectTheLaw("initial");
      double first = lesson.first(app), second = lesson.second(app);
      app.run("tap \"Set Initial\"\nframes 400");
      std::vector<double> board = numbersOf(app.text("Line 1"));
      ASSERT_GE(board.size(), 2u);
      // As the instruments show them; the cooker's temperature is read unrounded.
      EXPECT_NEAR(board[0], first, shown + 1e-6);
      EXPECT_NEAR(board[1], second, shown + 1e-6);

      app.run(trial.final);
      expectTheLaw("final");
      double reading = lesson.firstFollows ? lesson.first(app) : lesson.second(app);
      double set = lesson.firstFollows ? lesson.second(app) : lesson.first(app);
      app.run("tap \"Get Final\"\nframes 900");
      double answer = numbersOf(app.text(lesson.resultLine)).back();
      // The board works from the initial state as it shows it, so its answer may differ from the
      // reading by that state's rounding carried through the law, and the reading's own.
      double initialSpread = constantSpread(law, first, second);
      double carried =
          law.constant == LawConstant::Product ? initialSpread / set : initialSpread * set;
      EXPECT_NEAR(answer, reading, carried + shown + 1e-6);
      app.run("tap \"Reset Button\"\nframes 1");
    }

    nlohmann::json trials = notebookTrials(app, lesson.scene);
    ASSERT_EQ(trials.size(), lesson.trials.size());
    std::array<std::string, 4> fields = trialFields(law);
    double lowest = INFINITY, highest = -INFINITY, spread = 0;
    for (const nlohmann::json& trial : trials) {
      for (int state = 0; state < 2; ++state) {
        double first = trial[fields[2 * state]], second = trial[fields[2 * state + 1]];
        double constant = lawConstant(law, first, second);
        lowest = std::min(lowest, constant);
        highest = std::max(highest, constant);
        spread = std::max(spread, constantSpread(law, first, second));
      }
    }
    EXPECT_LE(highest - lowest, 2 * spread) << trials.dump();
  }
}
