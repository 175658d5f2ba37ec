#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/driver.h"
#include "app/report.h"
#include "app/session.h"

using nlohmann::json;

// A scene file refused while the app runs (here the loading scene, damaged, when the main menu's
// start button asks for it inside a frame) is an error event of the driver, not standard error
// alone, and the run goes on in the scene it was in.
TEST(DriverErrors, ASceneRefusedInsideAFrameIsAnErrorEvent) {
  std::filesystem::path data = std::filesystem::path(::testing::TempDir()) /
                               ("gaslaws-driver-errors-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::filesystem::path real = GASLAWS_TEST_DATA_DIR;
  std::filesystem::copy(real / "scenes", data / "scenes", std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(std::filesystem::absolute(real / "assets"),
                                            data / "assets");
  std::ofstream(data / "scenes" / "Loading Scene.json", std::ios::trunc) << "{\"name\": ";

  std::vector<json> lines;
  {
    Session session({data, 1, "fill", 1});
    std::ostringstream out;
    Report report(session.world(), out);
    ASSERT_FALSE(session.world().replaceScene("Main Menu"));
    std::istringstream script("frames 2\ntap \"Start Button\"\nframes 2\n");
    EXPECT_EQ(runDriver(session.world(), report, script, 1.0f / 60, session.driverHooks()), 0);
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(json::parse(line));
    EXPECT_EQ(session.world().activeSceneName(), "Main Menu");
  }
  std::filesystem::remove_all(data);

  std::vector<json> errors;
  for (const json& line : lines)
    if (line.value("event", "") == "error") errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << json(lines).dump();
  EXPECT_EQ(errors[0].size(), 3u) << errors[0];
  EXPECT_TRUE(errors[0]["frame"].is_number_integer());
  std::string text = errors[0]["text"];
  EXPECT_EQ(text.rfind((data / "scenes" / "Loading Scene.json").string() + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("not a valid scene file"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}
