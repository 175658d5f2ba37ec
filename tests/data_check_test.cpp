#include "app/data_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "app/session.h"

namespace fs = std::filesystem;

namespace {

// A copy of the app's data that a test may damage.
class DataCopy {
 public:
  DataCopy()
      : folder_(fs::path(::testing::TempDir()) / ("gaslaws-data-" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::copy(GASLAWS_TEST_DATA_DIR, folder_, fs::copy_options::recursive);
  }
  ~DataCopy() { fs::remove_all(folder_); }
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;

  const fs::path& folder() const { return folder_; }
  fs::path asset(const std::string& path) const { return folder_ / "assets" / path; }
  void write(const fs::path& file, const std::string& text) const {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  fs::path folder_;
};

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& problem : problems)
    if (problem.find(text) != std::string::npos) return true;
  return false;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& problem : problems) all += problem + "\n";
  return all;
}

}  // namespace

TEST(ShippedData, AsShippedHasNoProblem) {
  Session session({GASLAWS_TEST_DATA_DIR, 1, "fill", 1});
  auto problems = checkShippedData(session, {}, GASLAWS_TEST_DATA_DIR);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Damage anywhere in the data is found at start, not when a learner gets there: each line names
// the file and the problem.
TEST(ShippedData, DamageAnywhereIsFoundAtStart) {
  struct Case {
    const char* what;
    std::function<void(const DataCopy&)> damage;
    std::vector<std::string> mentioned;  // each in some problem
  };
  const Case cases[] = {
      {"a missing options picture",
       [](const DataCopy& data) { fs::remove(data.asset("Panels/Options - Half.svg")); },
       {"Settings loads the picture Panels/Options - Half"}},
      {"a missing balloon picture",
       [](const DataCopy& data) {
         fs::remove(data.asset("Charles Law/Air Balloon/HAB Sequence/HAB4.svg"));
       },
       {"loads the picture Charles Law/Air Balloon/HAB Sequence/HAB4"}},
      {"a damaged music track",
       [](const DataCopy& data) { data.write(data.asset("Sounds/BGMFunkSoul.ogg"), "OggS"); },
       {"BGMFunkSoul.ogg: a sound whose header cannot be read"}},
      {"a missing cue",
       [](const DataCopy& data) { fs::remove(data.asset("Sounds/SFXPanelOpen.wav")); },
       {"loads the sound Sounds/SFXPanelOpen"}},
      {"a damaged picture",
       [](const DataCopy& data) { data.write(data.asset("Art/Ball/Table.svg"), "<svg"); },
       {"Table.svg: the svg element gives no width and height and no viewBox"}},
      {"a damaged scene that is not the first",
       [](const DataCopy& data) {
         data.write(data.folder() / "scenes" / "Ball Selected.json", "{\"name\": ");
       },
       {"Ball Selected.json: "}},
      {"no ad card",
       [](const DataCopy& data) {
         fs::remove(data.folder() / "scenes" / "prefabs" / "Advertisement.json");
       },
       {"Advertisement"}},
      {"two problems at once",
       [](const DataCopy& data) {
         fs::remove(data.asset("Panels/Options - Full.svg"));
         data.write(data.asset("Sounds/SwitchClick.wav"), "RIFF");
       },
       {"Panels/Options - Full", "SwitchClick.wav: a sound whose header cannot be read"}},
      {"a PNG whose header claims 2147483648 × 2147483648 pixels",
       [](const DataCopy& data) {
         std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x80\0\0\0\x80\0\0\0", 24);
         data.write(data.asset("Art/Ball/Huge.png"), png + std::string(16, '\0'));
       },
       {"Huge.png: a PNG picture of 2147483648 × 2147483648 pixels, beyond any screen"}},
      {"a WAV whose data chunk claims 4 GB",
       [](const DataCopy& data) {
         std::string wav = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) +
                           std::string("\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 16) +
                           std::string("data\xff\xff\xff\xff", 8) + std::string(64, '\0');
         data.write(data.asset("Sounds/SwitchClick.wav"), wav);
       },
       {"SwitchClick.wav: a sound whose header cannot be read"}},
      {"a named pipe among the pictures",
       [](const DataCopy& data) {
         ASSERT_EQ(::mkfifo(data.asset("Art/Ball/Pipe.svg").c_str(), 0644), 0);
       },
       {"Pipe.svg: not a regular file"}},
      {"no teacher notes",
       [](const DataCopy& data) { fs::remove(data.folder() / "teacher-notes.html"); },
       {"About opens the page teacher-notes.html, which is not in "}},
      {"empty teacher notes",
       [](const DataCopy& data) { data.write(data.folder() / "teacher-notes.html", ""); },
       {"teacher-notes.html: an empty page"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataCopy data;
    c.damage(data);
    Session session({data.folder(), 1, "fill", 1});
    auto problems = checkShippedData(session, {}, data.folder());
    ASSERT_FALSE(problems.empty());
    for (const std::string& text : c.mentioned)
      EXPECT_TRUE(mentions(problems, text)) << joined(problems);
    for (const std::string& problem : problems) EXPECT_EQ(problem.find('\n'), std::string::npos);
  }
}

// A file's name may hold a line break or a terminal's escape: the report keeps one line per
// problem and shows them as escapes.
TEST(ShippedData, TheReportEscapesFileNames) {
  DataCopy data;
  data.write(data.asset("Art/Ball/Bad\nname\x1b[31m.svg"), "<svg");
  Session session({data.folder(), 1, "fill", 1});
  auto problems = checkShippedData(session, {}, data.folder());
  ASSERT_EQ(problems.size(), 1u) << joined(problems);
  std::string report = problemReport(problems);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << report;
  EXPECT_NE(report.find("Bad\\x0aname\\x1b[31m.svg: the svg element gives no width"),
            std::string::npos)
      << report;
}

TEST(ShippedData, AFontMustBeAReadableFontFile) {
  DataCopy data;
  fs::path notAFont = data.folder() / "font.ttf", missing = data.folder() / "missing.ttf";
  data.write(notAFont, "<html>");
  Session session({data.folder(), 1, "fill", 1});
  auto problems = checkShippedData(session, {notAFont, missing}, std::nullopt);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          notAFont.string() + ": not a TrueType or OpenType font",
                          missing.string() + ": cannot be read: No such file or directory"}));
}

TEST(ShippedData, AReportIsAScreenfulAtMost) {
  std::vector<std::string> problems(30, "a problem");
  std::string report = problemReport(problems, 20);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 21);
  EXPECT_NE(report.find("gaslaws: and 10 more problems\n"), std::string::npos);
  EXPECT_EQ(problemReport({"one"}), "gaslaws: one\n");
}
