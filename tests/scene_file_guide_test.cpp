#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/components.h"
#include "engine/scene_file.h"
#include "engine/scene_keys.h"

using nlohmann::json;

namespace {

std::filesystem::path guidePath() {
  return std::filesystem::path(GASLAWS_SOURCE_DIR) / "docs" / "scene-files.md";
}

// A value of another type than the key takes.
json wrongFor(const engine::SceneKey& key) {
  switch (key.type) {
    case engine::KeyType::Text:
    case engine::KeyType::Choice:
    case engine::KeyType::Colour:
    case engine::KeyType::Picture:
    case engine::KeyType::Sound: return 7;
    default: return "wrong";
  }
}

}  // namespace

// The guide is written from the table, so it cannot describe keys the checker does not take.
// GASLAWS_WRITE_GUIDE=1 writes it again after the table changed.
TEST(SceneFileGuide, TheDocsHoldWhatTheTableGives) {
  std::string guide = engine::sceneFileGuide();
  if (std::getenv("GASLAWS_WRITE_GUIDE")) std::ofstream(guidePath(), std::ios::trunc) << guide;
  std::ifstream in(guidePath());
  ASSERT_TRUE(in) << "no " << guidePath() << "; run with GASLAWS_WRITE_GUIDE=1 to write it";
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), guide) << guidePath()
                                  << " differs from the table; run with GASLAWS_WRITE_GUIDE=1";
}

// Every key of every part, given its documented default, is taken by the checker; given a value
// of another type, it is refused by name. So the table is what the checker holds files to.
TEST(SceneFileGuide, TheCheckerTakesEveryKeyOfTheTableAtItsDefault) {
  platform::Registry registry;
  registerComponents(registry);
  engine::ResourceStore resources(std::filesystem::path(GASLAWS_TEST_DATA_DIR) / "assets");
  auto check = [&](const std::string& part, const json& value) {
    json scene = {{"name", "Probe"},
                  {"objects", json::array({{{"name", "Probe Object"}, {part, value}}})}};
    auto result = engine::checkScene("Probe.json", scene.dump(), registry, resources);
    auto* message = std::get_if<std::string>(&result);
    return message ? *message : std::string();
  };
  for (const engine::SceneKey& slot : engine::sceneForm("object").keys) {
    if (slot.type != engine::KeyType::Part) continue;
    for (const engine::SceneKey& key : engine::sceneForm(slot.name).keys) {
      SCOPED_TRACE(slot.name + "." + key.name);
      if (!key.fallback.is_null()) {
        EXPECT_EQ(check(slot.name, {{key.name, key.fallback}}), "");
      }
      std::string refused = check(slot.name, {{key.name, wrongFor(key)}});
      EXPECT_NE(refused.find("Probe Object: " + slot.name + " \"" + key.name + "\""),
                std::string::npos)
          << refused;
    }
    EXPECT_NE(check(slot.name, {{"unlisted", 1}}).find("unknown key \"unlisted\""),
              std::string::npos);
  }
}
