/*
 * Checks what a caller of the executable relies on: usage errors, script errors and the JSON lines
 * that answer a script. Scripts go in on standard input, and lines() parses the output, throwing
 * on a line that is not JSON. An option or command that is malformed ends the run with status 2. A
 * well-formed command that cannot be carried out gets a reason in the output, and the script goes
 * on to status 0.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

TEST(CommandLine, AWrongOptionOrValuePrintsUsageNamingItAndExitsWithTwo) {
  struct Case {
    const char* arguments;
    const char* named;
  };
  // In turn an unknown option, a value out of range, an unknown word, a missing value, a negative
  // delay, and --script without the --headless it needs.
  for (Case c : {Case{"--bogus", "--bogus"}, Case{"--headless --fps 0", "--fps"},
                 Case{"--headless --ads sometimes", "--ads"}, Case{"--headless --seed", "--seed"},
                 Case{"--headless --ad-delay -1", "--ad-delay"}, Case{"--script -", "--script"}}) {
    Outcome run = gaslaws(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find("usage: gaslaws"), std::string::npos) << c.arguments;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

TEST(CommandLine, ScriptsWithWindowsLineEndingsRunAsTheyRead) {
  // A carriage return left on the line would trail the closing quote or become part of the word
  // "state". The frame is still 2 at the end because text and state advance none.
  Outcome run = gaslaws("--headless --scene \"Syringe Selected\" --script -",
                        "frames 2\r\ntext \"Text\"\r\nstate\r\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("{\"frame\":2,\"done\":\"state\"}"), std::string::npos) << run.out;
}

TEST(CommandLine, AMalformedCommandNamesItsLineAndExitsWithTwo) {
  Outcome run = gaslaws("--headless --scene \"Syringe Selected\" --script -",
                        "frames 2\n# a comment\ntap Next Button\nframes 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script line 3"), std::string::npos) << run.err;
  auto printed = lines(run.out);
  ASSERT_FALSE(printed.empty());
  // The line before the bad one has run and been answered, and the one after it has not. The extra
  // parentheses keep the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(printed.back(), (nlohmann::json{{"frame", 2}, {"done", "frames"}}));
  // Counts and waits that would run for ever, unknown commands and stray words.
  for (const char* line : {"frames 1e300", "frames -1", "frames 1.5", "wait 1e9", "wait -2", "jump",
                           "state now", "ad maybe", "slide \"Slider\""}) {
    run = gaslaws("--headless --scene \"Syringe Selected\" --script -", std::string(line) + "\n");
    EXPECT_EQ(run.status, 2) << line;
    EXPECT_NE(run.err.find("script line 1"), std::string::npos) << line << ": " << run.err;
  }
}

TEST(CommandLine, TheDriverAnswersEveryCommandWithJsonLinesEndingInDone) {
  Outcome run = gaslaws("--headless --scene \"Syringe Selected\" --script -",
                        "frames 3\ntext \"Text\"\ntap \"Set Initial\"\nslide \"Slider\" 9\nstate\n"
                        "wait 0.5\nload \"Nowhere\"\n");
  EXPECT_EQ(run.status, 0) << run.err;
  auto printed = lines(run.out);
  std::vector<std::string> done;
  for (const auto& line : printed) {
    ASSERT_TRUE(line.contains("frame")) << line;
    if (line.contains("done")) done.push_back(line["done"]);
  }
  // One "done" for each command in script order, including the tap, slide and load that could not
  // be carried out.
  EXPECT_EQ(done,
            (std::vector<std::string>{"frames", "text", "tap", "slide", "state", "wait", "load"}));
  // Looks at keys and not values, so "state" finds the report itself but not the closing line
  // whose "done" is "state".
  auto find = [&](const char* key) {
    std::vector<nlohmann::json> found;
    for (const auto& line : printed)
      if (line.contains(key)) found.push_back(line);
    return found;
  };
  // The opening scene is announced at frame 0, ahead of the first command's answer.
  EXPECT_EQ(printed[0],
            (nlohmann::json{{"frame", 0}, {"event", "scene"}, {"name", "Syringe Selected"}}));
  EXPECT_EQ(find("text")[0],
            (nlohmann::json{{"frame", 3}, {"text", {{"name", "Text"}, {"value", "Boy"}}}}));
  std::vector<std::string> reasons;
  for (const auto& line : find("reason")) reasons.push_back(line["reason"]);
  // The reasons stand in script order: the tap, the slide, then the load.
  EXPECT_EQ(reasons, (std::vector<std::string>{"no such active object",  // Set Initial is hidden
                                               "not interactable",       // the slider on page 1
                                               "no scene named \"Nowhere\""}));
  const nlohmann::json state = find("state")[0]["state"];
  EXPECT_EQ(state["scene"], "Syringe Selected");
  // Without this flag the loop would pass even if the report held no "Lesson" object.
  bool sawLesson = false;
  for (const auto& object : state["objects"]) {
    if (object["path"] != "Lesson") continue;
    sawLesson = true;
    const auto& fields = object["components"]["SyringeStoryLine"];
    EXPECT_EQ(fields["dialoguepage"], 1);
    // Compared as a double, so a 32-bit float widened before printing would not be equal to 3.63.
    EXPECT_EQ(fields["volume"], 3.63);
    // A reference to another object is reported as its path in the scene, and one that is not set
    // as null.
    EXPECT_EQ(fields["dialoguetext"], "Canvas/Dialogue Box/Text");
    EXPECT_TRUE(fields["SO2fulltext"].is_null());
    EXPECT_EQ(fields["sentences"].size(), 20u);
  }
  EXPECT_TRUE(sawLesson);
  EXPECT_EQ(printed.back()["done"], "load");
}

TEST(CommandLine, ASceneOrScriptThatCannotBeHadIsNamedAndNothingStarts) {
  Outcome run = gaslaws("--headless --scene \"Nowhere\" --script -", "frames 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--scene names no scene of the app: Nowhere"), std::string::npos)
      << run.err;
  // Empty output shows that not even the opening scene line was printed, so the refusal came
  // before the app began.
  EXPECT_EQ(run.out, "");
  run = gaslaws("--headless --script /nonexistent/script.txt");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--script: cannot read /nonexistent/script.txt"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}
