// The teacher notes quote the app: each worked example is a run of the app whose board says what
// the notes' table says, each apparatus' range is what the apparatus shows at its ends, and every
// figure the notes write with a unit is one that these runs showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/format.h"
#include "shell/about.h"

namespace {

namespace fs = std::filesystem;

struct Lesson {
  const char* scene;
  const char* component;  // the story line on "Lesson"
  const char* pressureUnit;
  const char* volumeUnit;
};

const Lesson syringe{"Syringe Selected", "SyringeStoryLine", "atm", "ml"};
const Lesson sprayCan{"Spray Paint Selected", "SprayCanStoryLine", "atm", "ml"};
const Lesson ball{"Ball Selected", "BallStoryLine", "", "in³"};
const Lesson balloon{"Air Balloon Selected", "AirBalloonStoryLine", "", "m³"};
const Lesson cooker{"Pressure Cooker Selected", "PressureCookerStoryLine", "psi", ""};

// Every run starts in the free experiment mode, as the notes' examples do.
const std::string freeMode = "frames 60\ntap \"Skip Lesson\"\nframes 30\n";

// A worked example: the notes' table by its first heading, and the run it describes.
struct Example {
  const char* table;
  const Lesson& lesson;
  const char* steps;
};

const Example examples[] = {
    {"Worked example: the syringe", syringe,
     "tap \"Set Initial\"\nframes 30\nslide \"Slider\" 2\ntap \"Get Final\""},
    {"Rounding example: the syringe from 3.00 ml", syringe,
     "slide \"Slider\" 2\nframes 1\ntap \"Set Initial\"\nframes 30\nslide \"Slider\" 1\n"
     "tap \"Get Final\""},
    {"Worked example: the spray can", sprayCan,
     "tap \"Set Initial\"\nframes 30\ntap \"Trigger\"\nframes 80\ntap \"Trigger\"\n"
     "tap \"Get Final\""},
    {"Worked example: the ball", ball,
     "tap \"Set Initial\"\nframes 30\ntap \"Candle\"\nframes 100\ntap \"Do Nothing\"\nwait 2\n"
     "tap \"Get Final\""},
    {"Worked example: the hot air balloon", balloon,
     "tap \"Set Initial\"\nframes 30\nslide \"Thermo Slider\" 3\ntap \"Get Final\""},
    {"Worked example: the pressure cooker", cooker,
     "tap \"Set Initial\"\nframes 30\ntap \"Switcher\"\nframes 1200\ntap \"Get Final\""},
};

// An apparatus' table of states: each row after the heading is the state that its steps reach
// from the start of the free mode; each column after the first is a field of the story line.
struct Range {
  const char* table;
  const Lesson& lesson;
  std::vector<const char*> states;
};

const Range ranges[] = {
    {"syringe", syringe, {"", "slide \"Slider\" 1", "slide \"Slider\" 4"}},
    {"spray can", sprayCan, {"", "tap \"Trigger\"\nframes 600\ntap \"Trigger\""}},
    {"ball",
     ball,
     {"", "tap \"Candle\"\nwait 15\ntap \"Do Nothing\"\nwait 2",
      "tap \"Ice Cubes\"\nwait 20\ntap \"Do Nothing\"\nwait 2"}},
    {"balloon", balloon, {"", "slide \"Thermo Slider\" 5"}},
    {"pressure cooker",
     cooker,
     {"", "tap \"Switcher\"\nframes 2000",
      // low, medium, high
      "tap \"Switcher\"\nframes 30\ntap \"Switcher\"\nframes 30\ntap \"Switcher\"\nframes 2000",
      // low, then through medium and high to off
      "tap \"Switcher\"\nframes 2000\ntap \"Switcher\"\nframes 30\ntap \"Switcher\"\nframes 30\n"
      "tap \"Switcher\"\nframes 2500"}},
};

std::string notes() {
  std::ifstream in(fs::path(GASLAWS_SOURCE_DIR) / "docs" / "teacher-notes.md", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(const std::string& text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> found;
  std::stringstream parts(row.substr(1));
  for (std::string cell; std::getline(parts, cell, '|');) {
    std::erase(cell, '`');
    found.push_back(trimmed(cell));
  }
  if (!found.empty() && found.back().empty() && row.back() == '|') found.pop_back();
  return found;
}

// The rows of the markdown table whose first heading is `first`, the heading row and the
// delimiter row left out.
std::vector<std::vector<std::string>> table(const std::string& markdown, const std::string& first,
                                            std::vector<std::string>* heading = nullptr) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream lines(markdown);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    bool row = line.starts_with("|");
    if (!row) {
      if (inside) break;
      continue;
    }
    std::vector<std::string> values = cells(line);
    if (!inside) {
      inside = !values.empty() && values[0] == first;
      if (inside && heading) *heading = values;
      continue;
    }
    if (line.find_first_not_of("|-: ") != std::string::npos) rows.push_back(values);
  }
  EXPECT_TRUE(inside) << "the notes have no table headed \"" << first << "\"";
  return rows;
}

// A figure: a number and the unit after it, as "2.37 atm".
const std::regex figurePattern(R"((-?\d+(?:\.\d+)?) ?(atm|ml|in³|m³|psi|K|ºC)(?![A-Za-z]))");

void addFigures(const std::string& text, std::set<std::string>& figures) {
  for (std::sregex_iterator found(text.begin(), text.end(), figurePattern), end; found != end;
       ++found)
    figures.insert((*found)[1].str() + " " + (*found)[2].str());
}

std::string unitOf(const Lesson& lesson, const std::string& field) {
  if (field == "pressure" || field == "p1" || field == "p2") return lesson.pressureUnit;
  if (field == "volume" || field == "v1" || field == "v2") return lesson.volumeUnit;
  if (field == "t1" || field == "t2") return "K";
  if (field == "temperature") return "ºC";
  return "";
}

// The story line's quantities as the board writes them ("3.63 ml"), by field name.
std::map<std::string, std::string> quantities(AppHarness& app, const Lesson& lesson,
                                              std::set<std::string>& figures) {
  std::map<std::string, std::string> shown;
  nlohmann::ordered_json state = stateOf(app.world(), "");
  for (const auto& object : state["objects"]) {
    if (object["name"] != "Lesson") continue;
    for (const auto& [field, value] : object["components"][lesson.component].items()) {
      std::string unit = unitOf(lesson, field);
      if (unit.empty() || !value.is_number()) continue;
      auto number = value.get<float>();
      shown[field] = platform::formatF2(number) + " " + unit;
      figures.insert(shown[field]);
      figures.insert(platform::formatShortest(number) + " " + unit);
    }
  }
  return shown;
}

// Every figure that the scene's texts show now.
void textFigures(AppHarness& app, std::set<std::string>& figures) {
  app.world().forEachObject([&](engine::Object& object) {
    if (object.textPart() && object.activeInHierarchy())
      addFigures(object.textPart()->value, figures);
  });
}

void runChecked(AppHarness& app, const std::string& steps) {
  auto lines = app.run(steps);
  EXPECT_TRUE(events(lines, "ignored").empty()) << events(lines, "ignored").front().dump();
}

// The lines of the board that give a value: "P₁ = 2.37 atm".
std::vector<std::string> boardValues(AppHarness& app) {
  static const std::regex value(R"(^\S+ = -?\d+\.\d\d \S+$)");
  std::vector<std::string> found;
  for (const char* name : {"Line 1", "Line 2", "Line 3", "Line 4"}) {
    if (!app.world().lookup(name)) continue;
    std::stringstream lines(app.text(name));
    for (std::string line; std::getline(lines, line);)
      if (std::regex_match(trimmed(line), value)) found.push_back(trimmed(line));
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct Observed {
  std::vector<std::vector<std::string>> boards;  // by example
  // By range, by state: the story line's quantities.
  std::vector<std::vector<std::map<std::string, std::string>>> states;
  std::set<std::string> figures;  // everything that any of the runs showed
};

Observed observe() {
  Observed seen;
  for (const Example& example : examples) {
    SCOPED_TRACE(example.table);
    AppHarness app(example.lesson.scene);
    runChecked(app, freeMode + example.steps);
    app.settle(1500);  // the board types out its solution
    seen.boards.push_back(boardValues(app));
    quantities(app, example.lesson, seen.figures);
    textFigures(app, seen.figures);
  }
  for (const Range& range : ranges) {
    SCOPED_TRACE(range.table);
    auto& states = seen.states.emplace_back();
    for (const char* steps : range.states) {
      AppHarness app(range.lesson.scene);
      runChecked(app, freeMode + steps + "\nframes 2");
      states.push_back(quantities(app, range.lesson, seen.figures));
      textFigures(app, seen.figures);
    }
  }
  return seen;
}

const Observed& observed() {
  static const Observed seen = observe();
  return seen;
}

}  // namespace

TEST(TeacherNotes, EachWorkedExampleIsWhatTheBoardWritesInItsRun) {
  const std::string markdown = notes();
  for (std::size_t i = 0; i < std::size(examples); ++i) {
    SCOPED_TRACE(examples[i].table);
    std::vector<std::string> quoted;
    for (const auto& row : table(markdown, examples[i].table)) {
      ASSERT_EQ(row.size(), 2u);
      quoted.push_back(row[1]);
    }
    std::sort(quoted.begin(), quoted.end());
    EXPECT_EQ(quoted, observed().boards[i]);
  }
}

TEST(TeacherNotes, EachApparatusRangeIsWhatTheApparatusShowsAtItsEnds) {
  const std::string markdown = notes();
  for (std::size_t i = 0; i < std::size(ranges); ++i) {
    SCOPED_TRACE(ranges[i].table);
    std::vector<std::string> heading;
    auto rows = table(markdown, ranges[i].table, &heading);
    ASSERT_EQ(rows.size(), ranges[i].states.size());
    for (std::size_t state = 0; state < rows.size(); ++state) {
      SCOPED_TRACE(rows[state][0]);
      ASSERT_EQ(rows[state].size(), heading.size());
      for (std::size_t column = 1; column < heading.size(); ++column) {
        const auto& shown = observed().states[i][state];
        auto found = shown.find(heading[column]);
        ASSERT_NE(found, shown.end()) << "no quantity " << heading[column];
        EXPECT_EQ(rows[state][column], found->second) << heading[column];
      }
    }
  }
}

// Lines of the markdown are wrapped anywhere, so a figure may be broken over two of them.
TEST(TeacherNotes, EveryFigureTheyWriteIsOneTheAppShowed) {
  std::string markdown = notes();
  std::replace(markdown.begin(), markdown.end(), '\n', ' ');
  markdown = std::regex_replace(markdown, std::regex(" +"), " ");
  std::set<std::string> quoted;
  addFigures(markdown, quoted);
  EXPECT_GT(quoted.size(), 30u) << "the figures are no longer found";
  std::vector<std::string> unknown;
  for (const std::string& figure : quoted)
    if (!observed().figures.contains(figure)) unknown.push_back(figure);
  EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

// From the about panel, by a tap or by the keyboard, the notes open: the page the app ships.
TEST(TeacherNotes, TheAboutPanelOpensThePageThatShips) {
  AppHarness app("Main Menu");
  app.run("frames 2\ntap \"About Button\"\nframes 30");
  const engine::Object& button = app.object("Teacher Notes Button");
  EXPECT_GE(std::min(button.size.x, button.size.y), 96);

  for (const char* press : {"tap \"Teacher Notes Button\"", "key Tab\nkey Return"}) {
    SCOPED_TRACE(press);
    auto lines = app.run(press);
    auto cues = events(lines, "sound");
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0]["clip"], "Sounds/SFXUniversalButton");
    auto opened = events(lines, "open-url");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], About::teacherNotes);
    EXPECT_TRUE(app.visible("About Panel"));
  }
  fs::path page = AppHarness::data() / About::teacherNotes;
  ASSERT_TRUE(fs::is_regular_file(page));
  std::ifstream in(page);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("<title>Teacher notes</title>"), std::string::npos);
}
