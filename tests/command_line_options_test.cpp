/*
 * Checks how the executable answers its options, by exit status and by what lands on each output
 * stream. Status 0 goes with a completed request, 2 with arguments that are refused and 1 with a
 * run that fails although its arguments are accepted. Refusals must leave standard output empty,
 * so that a reader of the output never takes a message for a result.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "command_line.h"

TEST(CommandLineOptions, HelpAndVersionPrintOnStandardOutputAndExitWithZero) {
  for (const char* option : {"--help", "-h"}) {
    Outcome run = gaslaws(option);
    EXPECT_EQ(run.status, 0) << option;
    EXPECT_EQ(run.out.rfind("usage: gaslaws", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--monkey EVENTS"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "") << option;
  }
  Outcome run = gaslaws("--version");
  EXPECT_EQ(run.status, 0);
  // The whole output has to match: "gaslaws 1.2" and a newline passes, a lone "gaslaws 1" or any
  // further line does not.
  EXPECT_TRUE(std::regex_match(run.out, std::regex("gaslaws [0-9]+\\.[0-9]+(\\.[0-9]+)*\n")))
      << run.out;
  EXPECT_EQ(gaslaws("--help >/dev/full").status, 1);
}

TEST(CommandLineOptions, OptionsThatCannotGoTogetherComeTwiceOrLeadNowhereAreRefused) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"--tour t --screenshot s.png", "--tour cannot go with --screenshot"},
      {"--tour t --headless --script -", "--tour cannot go with --script"},
      {"--tour t --headless --monkey 5", "--tour cannot go with --monkey"},
      {"--scene 'Main Menu' --tour t", "--tour cannot go with --scene"},
      {"--headless --monkey 5 --script -", "--monkey cannot go with --script"},
      {"--headless --soak 1 --monkey 5", "--soak cannot go with --monkey"},
      {"--headless --headless", "--headless is given twice"},
      {"--fullscreen --headless --script -", "--headless cannot go with --fullscreen"},
      {"--fullscreen --fullscreen", "--fullscreen is given twice"},
      {"--headless --seed 1 --seed 2", "--seed is given twice"},
      // A screenshot's folder is checked before a long script runs, not after it.
      {"--headless --screenshot /no/such/folder/shot.png",
       "--screenshot's folder does not exist: /no/such/folder/shot.png"},
      {"--headless --screenshot /tmp/", "--screenshot takes the name of a PNG file, not /tmp/"},
      {"--headless --state-dir /no/such/folder",
       "--state-dir takes an existing folder, not /no/such/folder"},
      // The random runs keep their notebook in a folder of their own, never the learner's.
      {"--headless --monkey 5 --state-dir /tmp", "--monkey cannot go with --state-dir"},
  };
  for (const Case& c : cases) {
    Outcome run = gaslaws(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

TEST(CommandLineOptions, ArgumentsInMessagesAreEscapedAndCut) {
  // The shell's printf turns \033 into an escape byte and \377 into the byte 0xff, which is not
  // valid UTF-8, so the program receives the raw bytes. The message must spell them as the visible
  // text \x1b and \xff, since a raw escape sequence would act on the terminal that shows it.
  Outcome run = gaslaws("\"$(printf '%b' '--bo\\033[2Jgus\\377')\"");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("unknown option --bo\\x1b[2Jgus\\xff"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);

  // Of the 300 letters, 80 are shown, then an ellipsis; the newline in the expected text proves
  // that nothing follows the cut.
  run = gaslaws("--headless --scene " + std::string(300, 'x'));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no scene of the app: " + std::string(80, 'x') + "…\n"), std::string::npos)
      << run.err;
}

// With no display the plain command tours headless; options meant for the window say why none
// opens instead of touring.
TEST(CommandLineOptions, WithoutADisplayOnlyThePlainCommandTours) {
  // The run starts inside this folder, so files it writes relative to the working directory go
  // away with the folder at the end. SDL_VIDEODRIVER is unset along with the display variables
  // because it could pick a video driver that needs no display.
  std::string folder = ::testing::TempDir() + "gaslaws-no-display-" + std::to_string(::getpid());
  std::string noDisplay = "mkdir -p '" + folder + "' && cd '" + folder +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  for (const char* arguments : {"--scene 'Syringe Selected'", "--seed 3", "--ads fail"}) {
    Outcome run = gaslaws(arguments, "", noDisplay);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << arguments << "\n" << run.err;
    EXPECT_EQ(run.out, "") << arguments;
  }
  Outcome run = gaslaws("", "", noDisplay);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Saved 14 screenshots"), std::string::npos) << run.out;
  std::filesystem::remove_all(folder);
}
