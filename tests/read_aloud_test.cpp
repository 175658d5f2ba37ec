#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "lessons/spoken_words.h"
#include "lessons/syringe_texts.h"
#include "syringe_walk.h"

namespace {

// The speech events of a run, in order: the words of each reading, "stop" for each stop.
std::vector<std::string> speech(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> events;
  for (const nlohmann::json& line : lines) {
    // The empty default lets lines without an event key pass unnoticed.
    if (line.value("event", "") == "speak") events.push_back(line["text"]);
    // Stops on channels other than Speech are left out.
    if (line.value("event", "") == "stop" && line["channel"] == "Speech") events.push_back("stop");
  }
  return events;
}

// This toggles rather than sets, so a script that holds it twice ends with the switch as it was.
// Its 65 frames end well within the 200 a page may need for typing.
const std::string flipSwitch =
    "frames 5\ntap \"Settings Button\"\nframes 30\ntap \"Read Aloud Toggle\"\ntap \"Options "
    "Close\"\n"
    "frames 30\n";
// Each page of the syringe is typed in full within 200 frames.
const std::string nextPage = "frames 200\ntap \"Next Button\"\n";

// Written out because the formula is expected as spoken words.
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

// A page's gestures are told as the learner works the app: the desktop's pointer is a mouse, a
// page is touched, and keys make every gesture a press.
TEST(ReadAloud, GesturesFollowTheLearnersHands) {
  const std::string toPage4 = flipSwitch + nextPage + nextPage + nextPage + "frames 5";
  const std::string byKeys = flipSwitch + "frames 200\nkey Return\nframes 200\nkey Return\n" +
                             "frames 200\nkey Return\nframes 5";
  struct Case {
    const char* what;
    bool touchScreen;
    std::string script;
    std::string page4;
  };
  const Case cases[] = {
      {"a mouse on the desktop", false, toPage4,
       "(Drag left to decrease volume and drag right to increase)"},
      {"a finger on a page", true, toPage4,
       "(Swipe left to decrease volume and swipe right to increase)"},
      {"the keys on a page", true, byKeys,
       "(Press left to decrease volume and press right to increase)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app("Syringe Selected");
    app.world().setSurroundings({.touchScreen = c.touchScreen});
    std::vector<std::string> events = speech(app.run(c.script));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), c.page4);
  }
}

// In the guided walk the page that gives the result is read, and then the board, once its last
// line is typed: after the page, with no stop between.
TEST(ReadAloud, TheBoardIsReadAfterThePageThatCompletesIt) {
  AppHarness app("Syringe Selected");
  app.run(flipSwitch);
  syringeWalk().to(app, 10);
  std::vector<std::string> events = speech(app.run("tap \"Next Button\"\nframes 400"));
  const std::vector<std::string> expected = {
      "stop", spokenWords(syringe_texts::page11("2.15")),
      "P one equals 2.87 atmospheres, V one equals 3.00 millilitres, V two equals 4.00 "
      "millilitres. 2.87 atmospheres times 3.00 millilitres equals P two times 4.00 millilitres. "
      "P two equals 2.87 atmospheres times 3.00 millilitres over 4.00 millilitres. P two equals "
      "2.15 atmospheres."};
  EXPECT_EQ(events, expected);
}

// Once the board's worked solution is typed whole, it is read once: here Get Final's, in the free
// mode, where no page is read.
TEST(ReadAloud, TheCompletedBoardIsReadOnceAfterItsTyping) {
  AppHarness app("Ball Selected");
  std::vector<std::string> events =
      speech(app.run(flipSwitch + "tap \"Skip Lesson\"\nframes 5\ntap \"Set Initial\"\nframes 60\n"
                                  "tap \"Candle\"\nframes 200\ntap \"Get Final\"\nframes 400"));
  const std::vector<std::string> expected = {
      "Charles' Law states that the volume of an ideal gas at constant pressure is directly "
      "proportional to the absolute temperature.",
      "stop",
      "V one equals 400.00 cubic inches, T one equals 298.15 kelvin, T two equals 308.55 kelvin. "
      "400.00 cubic inches over 298.15 kelvin equals V two over 308.55 kelvin. V two equals "
      "308.55 kelvin times 400.00 cubic inches over 298.15 kelvin. V two equals 413.95 cubic "
      "inches."};
  EXPECT_EQ(events, expected);
}
