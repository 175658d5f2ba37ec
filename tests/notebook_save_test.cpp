/*
 * Checks that saving the notebook's table leaves whole files under names of their own, and that a
 * refused save says why. Most tests drive the program headless: savingScript writes the script,
 * gaslaws runs it, and eventsOf picks the save events out of its output to be compared with what
 * is on disk. Others call saveInto directly, where exact folders or two threads matter. The
 * two-save check is shared, so an ordinary folder and an exFAT stick are held to the same result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/document_folder.h"
#include "command_line.h"
#include "exfat_stick.h"
#include "save_folder.h"

namespace {

namespace fs = std::filesystem;

// The guided syringe walk to its free mode, the notebook opened and its table saved `saves` times.
std::string savingScript(int saves) {
  std::string script =
      "frames 400\n"
      "tap \"Next Button\"\nframes 400\ntap \"Next Button\"\nframes 400\ntap \"Next Button\"\n"
      "frames 400\nslide \"Slider\" 2\nframes 1\n";
  // Nine more pages, 4 to 12; the slider moves to 3 just before the tap that leaves page 8, so the
  // trial's final state differs from its initial one.
  for (int page = 4; page < 13; ++page) {
    if (page == 8) script += "slide \"Slider\" 3\nframes 1\n";
    script += "tap \"Next Button\"\nframes 400\n";
  }
  script += "tap \"Yes Button\"\nframes 2\ntap \"Notebook Button\"\nframes 30\n";
  for (int k = 0; k < saves; ++k) script += "tap \"Save Table\"\nframes 1\n";
  // The last command prints the panel's message, which lets a test look for the sentence in the
  // output.
  return script + "text \"Notebook Message\"\n";
}

std::vector<nlohmann::json> eventsOf(const std::string& out, const std::string& kind) {
  std::vector<nlohmann::json> found;
  for (const nlohmann::json& line : lines(out))
    if (line.value("event", "") == kind) found.push_back(line);
  return found;
}

// Read as binary so that the byte-order mark and the \r\n endings are compared byte for byte; a
// file that cannot be opened gives an empty string.
std::string wholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last column comes from the unrounded pressure: 2.87 × 3.00 / 4.00 is 2.1525, and 2.1525 ×
// 4.00 is 8.61, whereas the written 2.15 would give 8.60.
const char* const walkCsv =
    "\xEF\xBB\xBFTrial,P₁ (atm),V₁ (ml),P₂ (atm),V₂ (ml),P₁·V₁ (atm·ml),P₂·V₂ (atm·ml)\r\n"
    "1,2.87,3.00,2.15,4.00,8.61,8.61\r\n";

// Two saves through the driver into `folder` give two files, neither over the other, each the
// whole table; nothing else is left there, hidden or not.
void expectTwoWholeSaves(const fs::path& folder) {
  Outcome run = gaslaws(
      "--headless --scene 'Syringe Selected' --save-dir '" + folder.string() + "' --script -",
      savingScript(2));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::json> saved = eventsOf(run.out, "saved");
  ASSERT_EQ(saved.size(), 2u) << run.out;
  EXPECT_EQ(saved[0]["path"], (folder / "Syringe notebook.csv").string());
  EXPECT_EQ(saved[1]["path"], (folder / "Syringe notebook (2).csv").string());
  std::set<std::string> names;
  // The iterator leaves out only "." and "..", so a leftover temporary file would show up in the
  // set. The folder must therefore be empty before the call.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"Syringe notebook.csv", "Syringe notebook (2).csv"}));
  for (const nlohmann::json& event : saved)
    EXPECT_EQ(wholeFile(event["path"].get<std::string>()), walkCsv);
}

}  // namespace

TEST_F(SaveFolder, TwoSavesGiveTwoWholeFiles) { expectTwoWholeSaves(folder_); }

// The same on a real USB stick's exFAT through FUSE, which offers neither hard links nor a
// rename that refuses an existing name.
TEST(SaveOnAStick, TwoSavesOnExfatThroughFuseGiveTwoWholeFiles) {
  ExfatStick stick;
  if (auto problem = stick.mount()) GTEST_SKIP() << "no exFAT stick: " << *problem;
  const fs::path folder = stick.folder();
  // The temporary stream closes at the end of the statement, so the file exists before the link is
  // tried.
  std::ofstream(folder / "probe") << "x";
  ASSERT_NE(::link((folder / "probe").c_str(), (folder / "probe link").c_str()), 0)
      << "this exFAT offers hard links, so the save would not take the way a stick needs";
  EXPECT_EQ(errno, EPERM);
  // The probe has to go, since the shared check compares the folder's whole listing.
  fs::remove(folder / "probe");
  expectTwoWholeSaves(folder);
}

// A folder that may not be written to gets no file, and the panel says why.
TEST_F(SaveFolder, AReadOnlyFolderGetsNothingAndThePanelSaysWhy) {
  // Read and execute still let the folder be entered and listed, so files() works below while
  // creating an entry is refused.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  Outcome run = gaslaws(
      "--headless --scene 'Syringe Selected' --save-dir '" + folder_.string() + "' --script -",
      savingScript(1));
  // A failed save is reported in the output and does not change the exit status.
  ASSERT_EQ(run.status, 0) << run.err;
  std::string sentence =
      "The table could not be saved in " + folder_.string() + ": the folder is read-only.";
  std::vector<nlohmann::json> failed = eventsOf(run.out, "save-failed");
  ASSERT_EQ(failed.size(), 1u) << run.out;
  EXPECT_EQ(failed[0]["reason"], sentence);
  EXPECT_NE(run.out.find("\"value\":\"" + sentence + "\""), std::string::npos) << run.out;
  EXPECT_TRUE(files().empty());
}

TEST_F(SaveFolder, AMissingFolderOrAFileIsNamedAndNothingIsMade) {
  struct Case {
    fs::path folder;
    std::string why;
  };
  // Serves both as the second case's target and as the only entry that may remain at the end.
  std::ofstream(folder_ / "plain file") << "x";
  for (const Case& c : {Case{folder_ / "gone", "the folder does not exist"},
                        Case{folder_ / "plain file", "it is not a folder"}}) {
    platform::SaveOutcome outcome = saveInto(c.folder, "Ball notebook.csv", "Trial\r\n");
    EXPECT_FALSE(outcome.saved());
    EXPECT_EQ(outcome.problem,
              "The table could not be saved in " + c.folder.string() + ": " + c.why + ".");
  }
  EXPECT_EQ(files(), std::set<std::string>{"plain file"});
}

// Saves at the same moment each get a name of their own.
TEST_F(SaveFolder, SavesAtOnceNeverShareAName) {
  constexpr int each = 20;
  // One vector for each thread, so the pushes need no lock; they are read only after both joins.
  std::vector<std::string> paths[2];
  std::vector<std::thread> savers;
  for (int t = 0; t < 2; ++t)
    savers.emplace_back([&, t] {
      for (int k = 0; k < each; ++k)
        paths[t].push_back(
            saveInto(folder_, "Ball notebook.csv", "saver " + std::to_string(t)).path);
    });
  for (std::thread& saver : savers) saver.join();
  // 2 × 20 saves must leave 40 files; a shared name would lower the count, and the contents below
  // show whose text each file holds.
  EXPECT_EQ(files().size(), 2u * each);
  for (int t = 0; t < 2; ++t)
    for (const std::string& path : paths[t])
      EXPECT_EQ(contents(path), "saver " + std::to_string(t));
}

TEST(SaveDirOption, NamesAFolderThatExists) {
  Outcome run = gaslaws("--headless --save-dir /no/such/folder");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--save-dir takes an existing folder, not /no/such/folder"),
            std::string::npos)
      << run.err;
}

// Without --save-dir the table goes to XDG_DOCUMENTS_DIR, else to the home folder, readable as
// any file the learner makes.
TEST_F(SaveFolder, TheDocumentsFolderComesFromTheEnvironment) {
  for (const std::string& environment :
       {"env XDG_DOCUMENTS_DIR='" + folder_.string() + "' ",
        "env -u XDG_DOCUMENTS_DIR HOME='" + folder_.string() + "' "}) {
    // With umask 022 an ordinary new file's 0666 becomes 0644, the mode expected below, whatever
    // umask the tests run under.
    Outcome run = gaslaws("--headless --scene 'Syringe Selected' --script -", savingScript(1),
                          "umask 022; " + environment);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(files(), std::set<std::string>{"Syringe notebook.csv"}) << environment;
    EXPECT_EQ(fs::status(folder_ / "Syringe notebook.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Frees the name, so the second environment's save is not numbered "(2)".
    fs::remove(folder_ / "Syringe notebook.csv");
  }
}
