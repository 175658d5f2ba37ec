/*
 * Builds a small folder tree and asks findDataFolder for the data of executables at different
 * places in it. The answer is a variant: the folder as a path, or a message as a string when none
 * is found.
 */
#include "app/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
