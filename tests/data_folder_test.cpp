#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The data beside the executable first; the build tree's copy only for an executable built there;
// and when none is found, every folder looked in.
TEST(DataFolder, IsBesideTheExecutableOrInItsBuildTree) {
  fs::path root =
      fs::path(::testing::TempDir()) / ("gaslaws-folders-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto makeData = [](const fs::path& folder) {
    fs::create_directories(folder / "scenes");
    fs::create_directories(folder / "assets");
  };
  const fs::path build = root / "build", buildData = build / "data";
  makeData(buildData);
  makeData(root / "installed" / "data");
  // Neither of these two folders gets data of its own, so a search from them must go further or
  // fail.
  fs::create_directories(build / "tests");
  fs::create_directories(root / "elsewhere");

  // The executables are never created; the search works from their paths.
  EXPECT_EQ(std::get<fs::path>(findDataFolder(root / "installed" / "gaslaws", build, buildData)),
            root / "installed" / "data");
  EXPECT_EQ(std::get<fs::path>(findDataFolder(build / "tests" / "gaslaws", build, buildData)),
            buildData);
  // buildData exists here, yet the message leaves it out, because this executable lies outside
  // build.
  auto lost = findDataFolder(root / "elsewhere" / "gaslaws", build, buildData);
  ASSERT_TRUE(std::holds_alternative<std::string>(lost));
  EXPECT_EQ(std::get<std::string>(lost),
            "no data folder (with scenes/ and assets/) found; looked in " +
                (root / "elsewhere" / "data").string());
  // Inside build both places are tried, and the message lists them in that order.
  auto inTree = findDataFolder(build / "tests" / "gaslaws", build, root / "nothing");
  EXPECT_EQ(std::get<std::string>(inTree),
            "no data folder (with scenes/ and assets/) found; looked in " +
                (build / "tests" / "data").string() + ", " + (root / "nothing").string());
  fs::remove_all(root);
}

// The data folder moved away between two lines of a script: the next scene load says so once,
// in one sentence naming the folder, on standard error and as an error event; the run goes on
// with the scenes it checked at its start, through later loads too, and ends with status 0.
TEST(DataFolder, GoneWhileTheAppRunsIsSaidOnceAndTheRunGoesOn) {
  fs::path root = fs::path(::testing::TempDir()) / ("gaslaws-gone-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy_file(GASLAWS_EXECUTABLE, root / "gaslaws");
  fs::copy(GASLAWS_TEST_DATA_DIR, root / "data", fs::copy_options::recursive);
  // The script waits for the first command's done line, moves the folder away, then goes on.
  std::string script =
      "cd '" + root.string() +
      "' && { echo 'frames 2'; for i in $(seq 400); do grep -q done out && break; sleep 0.05; "
      "done; mv data moved; printf '%s\\n' 'load \"Syringe Selected\"' 'frames 30' "
      "'load \"Main Menu\"' 'frames 2'; } | ./gaslaws --headless --scene 'Main Menu' --script - "
      ">out 2>err";
  int raw = std::system(script.c_str());
  auto slurp = [](const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  std::string out = slurp(root / "out"), err = slurp(root / "err");
  fs::remove_all(root);

  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 0) << err;
  std::string sentence = "the data folder " + (root / "data").string() +
                         " has gone while the app ran; it goes on with the scenes it holds, "
                         "without the pictures and sounds it had not loaded yet";
  EXPECT_EQ(err, "gaslaws: " + sentence + "\n");
  std::vector<nlohmann::json> errors, scenes;
  std::istringstream printed(out);
  for (std::string line; std::getline(printed, line);) {
    nlohmann::json parsed = nlohmann::json::parse(line);
    if (parsed.value("event", "") == "error") errors.push_back(parsed);
    if (parsed.value("event", "") == "scene") scenes.push_back(parsed["name"]);
  }
  ASSERT_EQ(errors.size(), 1u) << out;
  EXPECT_EQ(errors[0]["text"], sentence);
  EXPECT_EQ(scenes, (std::vector<nlohmann::json>{"Main Menu", "Syringe Selected", "Main Menu"}));
  EXPECT_NE(out.rfind("{\"frame\":34,\"done\":\"frames\"}"), std::string::npos) << out;
}
