/*
 * Runs the built executable against files and devices that refuse its writes, and checks the exit
 * status, the reason on standard error and what is left on disk. Each test that looks at files
 * works in a folder from freshFolder, which it removes at its end. The failures come either from
 * /dev/full or from the file size limit that smallDisk puts ahead of the executable on the shell's
 * line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "command_line.h"

namespace {

// The process id keeps test processes that run side by side apart; clearing first matters because
// an earlier process may have had the same id and stopped before its cleanup.
std::filesystem::path freshFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("gaslaws-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Files may grow to 16 KiB, far less than a screenshot: a disk that fills up on the way. The
// signal that a write beyond it raises is ignored, so that the write itself fails.
const std::string smallDisk = "trap '' XFSZ; ulimit -f 16; ";

}  // namespace

TEST(CommandLineFiles, AScreenshotIsWrittenWholeOrNotAtAll) {
  std::filesystem::path folder = freshFolder("screenshot");
  std::ofstream(folder / "kept.png") << "an earlier screenshot";
  struct Case {
    std::string file;
    std::string before;
    std::string reason;
  };
  // A folder that does not exist is refused with the options, before the run.
  const Case cases[] = {
      {"/dev/full", "", "No space left on device"},
      {(folder / "kept.png").string(), smallDisk, "File too large"},
      {(folder / "new.png").string(), smallDisk, "File too large"},
  };
  for (const Case& c : cases) {
    Outcome run = gaslaws("--headless --screenshot '" + c.file + "'", "", c.before);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find("cannot write the screenshot " + c.file + ": " + c.reason),
              std::string::npos)
        << run.err;
  }
  // Neither failure under the limit may leave anything behind: no new.png, no partial file under
  // another name, and kept.png with its old text.
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kept.png"});
  EXPECT_EQ(contents(folder / "kept.png"), "an earlier screenshot");

  Outcome run = gaslaws("--headless --screenshot '" + (folder / "kept.png").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  // Without the limit the same name is replaced: the first 8 bytes are now the PNG signature
  // instead of "an earlier".
  EXPECT_EQ(contents(folder / "kept.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kept.png"});
  std::filesystem::remove_all(folder);
}

TEST(CommandLineFiles, ATourThatCannotSaveAScreenshotStopsWithTheReason) {
  std::filesystem::path folder = freshFolder("tour");
  Outcome run = gaslaws("--tour '" + folder.string() + "'", "", smallDisk);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("01-page.png: File too large"), std::string::npos) << run.err;
  // The first picture already fails, so the tour must neither report success nor leave a part of
  // that picture in the folder.
  EXPECT_EQ(run.out.find("Saved"), std::string::npos) << run.out;
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{});
  std::filesystem::remove_all(folder);
}

TEST(CommandLineFiles, OutputThatCannotBeWrittenFailsTheRun) {
  std::filesystem::path folder = freshFolder("tour-full");
  for (std::string arguments :
       {std::string("--headless --script -"), std::string("--headless"),
        std::string("--headless --monkey 20"), "--tour '" + folder.string() + "'"}) {
    // This redirection comes after the one to the .out file on the shell's line, so it wins and
    // standard output goes to the full device, while standard error is still captured.
    Outcome run = gaslaws(arguments + " >/dev/full", "frames 2\nstate\n");
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << arguments << "\n"
                                                                          << run.err;
  }
  std::filesystem::remove_all(folder);
}
