#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "walk.h"
#include "walk_texts.h"

namespace {

// A number as the board writes it, with the unit that follows it, if any.
const std::regex shownNumber(R"((-?\d+\.\d\d)( ?(?:atm|ml|psi|in³|m³|ºC|K))?)");

std::string withoutNumbers(const std::string& text) {
  return std::regex_replace(text, shownNumber, "#$2");
}

// The numbers of `text` followed by one of `units`, in order.
std::vector<std::string> numbersIn(const std::string& text, const std::set<std::string>& units) {
  std::vector<std::string> numbers;
  for (std::sregex_iterator match(text.begin(), text.end(), shownNumber), end; match != end;
       ++match) {
    std::string unit = (*match)[2];
    if (!unit.empty() && unit.front() == ' ') unit.erase(0, 1);
    if (units.contains(unit)) numbers.push_back((*match)[1]);
  }
  return numbers;
}

struct LessonTexts {
  const char* lesson;
  const std::vector<WalkText>& texts;
  // The quantity the learner sets: it reads the same whatever law the apparatus follows.
  std::set<std::string> setByTheLearner;
};

}  // namespace

// Each apparatus now follows its law, so the numbers that come from it change; no word does, and
// neither does the quantity the learner works. The spray can sets none: its pressure is how long
// the trigger is held, and the demonstration ends on the paint level, which now shows the volume.
TEST(LawWalks, EveryWordStaysAndOnlyTheApparatusNumbersChange) {
  const LessonTexts lessons[] = {
      {"syringe", walk_texts::syringe, {"ml"}},
      {"ball", walk_texts::ball, {"ºC", "K"}},
      {"hot air balloon", walk_texts::airBalloon, {"ºC", "K"}},
      {"pressure cooker", walk_texts::pressureCooker, {"ºC", "K"}},
      {"spray can", walk_texts::sprayCan, {}},
  };
  for (const LessonTexts& lesson : lessons) {
    int changed = 0;
    for (const WalkText& text : lesson.texts) {
      SCOPED_TRACE(std::string(lesson.lesson) + ": " + text.before);
      EXPECT_EQ(withoutNumbers(text.now()), withoutNumbers(text.before));
      EXPECT_EQ(numbersIn(text.now(), lesson.setByTheLearner),
                numbersIn(text.before, lesson.setByTheLearner));
      if (text.after) {
        EXPECT_NE(*text.after, text.before) << "a changed text that is the same";
        ++changed;
      }
    }
    // The balloon's walk starts where the old volumes agreed with the law.
    if (std::string(lesson.lesson) != "hot air balloon") {
      EXPECT_GT(changed, 0) << lesson.lesson;
    }
  }
}

// The syringe's walk is kept as data that the browser replays too: its texts are the table's.
TEST(LawWalks, TheSyringeTableIsTheBrowsersWalk) {
  std::vector<std::string> shown;
  nlohmann::json walk = readWalk("syringe");
  for (const auto& step : walk["steps"]) {
    if (!step.contains("text")) continue;
    std::string name = step["text"];
    std::string text = step["is"];
    bool listed = name == "Text" || name == "Line 1" || name == "Line 2";
    if (listed && !text.empty() && std::find(shown.begin(), shown.end(), text) == shown.end())
      shown.push_back(text);
  }
  EXPECT_EQ(shown, textsNow(walk_texts::syringe));
}
