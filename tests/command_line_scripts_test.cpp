#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command_line.h"

namespace {

const std::string syringe = "--headless --scene 'Syringe Selected' ";

std::string temporary(const std::string& name) {
  return ::testing::TempDir() + "gaslaws-" + name + "-" + std::to_string(::getpid());
}

}  // namespace

// What is not a script is refused before anything runs; a FIFO by name would wait for a writer
// for ever, a device would never end.
TEST(CommandLineScripts, OnlyAFileOrAPipeIsAScript) {
  std::string fifo = temporary("fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"--script '" + ::testing::TempDir() + "'", "is a folder, not a regular file"},
      {"--script '" + fifo + "'", "is a named pipe, not a regular file"},
      {"--script /dev/zero", "is a device, not a regular file"},
      {"--script - <&-", "standard input is closed"},
      {"--script - </dev/null", "standard input is a device"},
  };
  for (const Case& c : cases) {
    Outcome run = gaslaws(syringe + c.arguments, "", "timeout 20 ");
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  std::filesystem::remove(fifo);

  Outcome piped = gaslaws(syringe + "--script -", "frames 1\n", "", true);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("{\"frame\":1,\"done\":\"frames\"}"), std::string::npos) << piped.out;
}

TEST(CommandLineScripts, ALineLongerThanAMebibyteIsRefusedByItsNumber) {
  std::string file = temporary("long-lines");
  auto script = [&](std::size_t comment) {
    std::ofstream(file) << "frames 1\n#" << std::string(comment - 1, 'x') << "\nframes 1\n";
  };
  script(std::size_t{1} << 20);
  Outcome run = gaslaws(syringe + "--script '" + file + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  script((std::size_t{1} << 20) + 1);
  run = gaslaws(syringe + "--script '" + file + "'");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script line 2: longer than 1048576 bytes"), std::string::npos) << run.err;
  std::filesystem::remove(file);

  // Zeros on a pipe: refused once the first line is too long, not held in memory till the end.
  run = gaslaws(syringe + "--script -", std::string(3 << 20, '\0'), "", true);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script line 1: longer than"), std::string::npos) << run.err;
}

// A slider keeps a 32-bit float: a value beyond its range is malformed as an infinite one is,
// not dropped in silence.
TEST(CommandLineScripts, ASlideBeyondTheRangeOfAFloatIsMalformed) {
  for (const char* value : {"1e39", "-1e39", "inf", "nan"}) {
    Outcome run =
        gaslaws(syringe + "--script -", std::string("frames 1\nslide \"Slider\" ") + value + "\n");
    EXPECT_EQ(run.status, 2) << value;
    EXPECT_NE(run.err.find("script line 2"), std::string::npos) << value << ": " << run.err;
  }
  Outcome run = gaslaws(syringe + "--script -", "frames 1\nslide \"Slider\" 3e38\n");
  EXPECT_EQ(run.status, 0) << run.err;
  auto printed = lines(run.out);
  ASSERT_GE(printed.size(), 2u);
  EXPECT_EQ(printed[printed.size() - 2]["reason"], "not interactable");
  EXPECT_EQ(printed.back()["done"], "slide");
}
