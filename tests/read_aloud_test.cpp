#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "lessons/syringe_texts.h"

namespace {

// The speech events of a run, in order: the words of each reading, "stop" for each stop.
std::vector<std::string> speech(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> events;
  for (const nlohmann::json& line : lines) {
    if (line.value("event", "") == "speak") events.push_back(line["text"]);
    if (line.value("event", "") == "stop" && line["channel"] == "Speech") events.push_back("stop");
  }
  return events;
}

const std::string flipSwitch =
    "frames 5\ntap \"Settings Button\"\nframes 30\ntap \"Read Aloud Toggle\"\ntap \"Options "
    "Close\"\n"
    "frames 30\n";
// Each page of the syringe is typed in full within 200 frames.
const std::string nextPage = "frames 200\ntap \"Next Button\"\n";

const std::string page2 =
    "The formula for Boyle's Law is P one V one equals P two V two, where P equals Pressure and "
    "V equals Volume.";

}  // namespace

TEST(ReadAloud, PagesAreReadAsTheyBeginWhileTheSwitchIsOn) {
  struct Case {
    const char* what;
    const char* scene;
    std::string script;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"off, as at first: nothing is read",
       "Syringe Selected",
       nextPage + nextPage + "tap \"Main Menu Button\"\nframes 5",
       {}},
      {"on during page 1: it is read from its start, each page then as it begins, and the reading "
       "stops as the page changes and as the lesson is left",
       "Syringe Selected",
       flipSwitch + nextPage + nextPage +
           "frames 5\ntap \"Main Menu Button\"\nframes 1\ntap \"Leave Yes\"\nframes 5",
       {syringe_texts::page1, "stop", page2, "stop", syringe_texts::page3, "stop"}},
      {"on in the main menu: the switch lives on into the lesson, whose first page is read at once",
       "Main Menu",
       flipSwitch + "load \"Syringe Selected\"\nframes 2\ntap \"Skip Lesson\"\nframes 5",
       {syringe_texts::page1, "stop"}},
      {"off again during a page: the reading stops and nothing more is read",
       "Syringe Selected",
       flipSwitch + flipSwitch + nextPage + "frames 5",
       {syringe_texts::page1, "stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app(c.scene);
    EXPECT_EQ(speech(app.run(c.script)), c.expected);
  }
}
