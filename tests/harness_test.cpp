#include "harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Set in the copy of this test that the test itself starts: the damaged data folder to use.
const char* const damagedVariable = "GASLAWS_HARNESS_DAMAGED_DATA";
const char* const ranPast = "the test body ran past the refused scene";

}  // namespace

// A scene that the harness cannot start fails the test there and then. The test runs itself as
// a child process on a data folder whose syringe scene is cut short, because only a whole test
// run shows both halves: GoogleTest marks the test failed, and nothing after the harness's
// constructor runs.
TEST(Harness, ARefusedSceneStopsTheTestAtOnce) {
  if (const char* damaged = std::getenv(damagedVariable)) {
    AppHarness app("Syringe Selected", 1, "fill", 1, damaged);
    std::cout << ranPast << std::endl;
    app.run("frames 1");
    return;
  }

  std::filesystem::path data = std::filesystem::path(::testing::TempDir()) /
                               ("gaslaws-harness-damaged-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::filesystem::path real = AppHarness::data();
  std::filesystem::copy(real / "scenes", data / "scenes", std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(std::filesystem::absolute(real / "assets"),
                                            data / "assets");
  std::ofstream(data / "scenes" / "Syringe Selected.json", std::ios::trunc) << "{\"name\": ";

  std::filesystem::path printed = data / "child.out";
  std::string command = std::string(damagedVariable) + "='" + data.string() + "' '" +
                        std::filesystem::read_symlink("/proc/self/exe").string() +
                        "' --gtest_filter=Harness.ARefusedSceneStopsTheTestAtOnce >'" +
                        printed.string() + "' 2>&1";
  int raw = std::system(command.c_str());
  std::stringstream out;
  out << std::ifstream(printed).rdbuf();
  std::filesystem::remove_all(data);

  ASSERT_TRUE(WIFEXITED(raw)) << out.str();
  EXPECT_EQ(WEXITSTATUS(raw), 1) << out.str();
  EXPECT_NE(out.str().find("[  FAILED  ] Harness.ARefusedSceneStopsTheTestAtOnce"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("the scene Syringe Selected was refused: " +
                           (data / "scenes" / "Syringe Selected.json").string()),
            std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find(ranPast), std::string::npos) << out.str();
}
