#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

// In the window the sounds are decoded while the window opens; a sound that only decoding finds
// damaged (its middle overwritten, its first and last pages sound) still stops the app before
// its first frame, with the file named, as the headless check does.
TEST(WindowCheck, ASoundDamagedInItsMiddleStopsTheWindowBeforeItsFirstFrame) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  fs::path root = fs::path(::testing::TempDir()) / ("gaslaws-sound-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy_file(GASLAWS_EXECUTABLE, root / "gaslaws");
  fs::copy(GASLAWS_TEST_DATA_DIR, root / "data", fs::copy_options::recursive);
  fs::path music = root / "data/assets/Sounds/BGMFunkSoul.ogg";
  {
    std::fstream file(music, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(fs::file_size(music) / 2));
    for (int i = 0; i < 4000; ++i) file.put(static_cast<char>(i * 37));
  }
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    std::string run = "cd '" + root.string() + "' && GASLAWS_EXIT_AFTER_FIRST_FRAME=1 " +
                      (headless ? "./gaslaws --headless --script /dev/null"
                                : "timeout 60 xvfb-run -a ./gaslaws") +
                      " >out 2>err";
    int raw = std::system(run.c_str());
    std::ifstream in(root / "err");
    std::stringstream err;
    err << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << err.str();
    EXPECT_NE(err.str().find("gaslaws: " + music.string() + ": a sound whose pages break off"),
              std::string::npos)
        << err.str();
  }
  fs::remove_all(root);
}
