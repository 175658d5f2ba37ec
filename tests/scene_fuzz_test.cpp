#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "app/components.h"
#include "app/no_ads.h"
#include "engine/world.h"

using nlohmann::json;

namespace {

std::filesystem::path source() { return GASLAWS_SOURCE_DIR; }

// Every value in a document, with a way to reach it again.
void collect(json& value, std::vector<json*>& all) {
  all.push_back(&value);
  if (value.is_object() || value.is_array())
    for (auto& child : value) collect(child, all);
}

// One random damage of the kinds an editing slip makes.
std::string mutate(json scene, std::mt19937& random) {
  std::vector<json*> all;
  collect(scene, all);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  json& target = *all[pick(all.size())];
  switch (pick(7)) {
    case 0:  // a key removed
      if (target.is_object() && !target.empty()) {
        auto it = target.begin();
        std::advance(it, pick(target.size()));
        target.erase(it.key());
      }
      break;
    case 1: {  // a value of the wrong type
      const json wrong[] = {json(nullptr), json(7),        json("text"), json(true),
                            json::array(), json::object(), json(-1e9)};
      target = wrong[pick(std::size(wrong))];
      break;
    }
    case 2:  // a reference to no object
      if (target.is_string()) target = "Canvas/Nowhere";
      break;
    case 3:  // a duplicate name among siblings
      if (target.is_array() && !target.empty() && target[0].is_object())
        target.push_back(target[0]);
      break;
    case 4:  // a resource path that does not exist
      if (target.is_string()) target = "Art/Missing/Picture";
      break;
    case 5: {  // a number pushed far out of range
      if (target.is_number()) target = pick(2) ? 1e30 : -1e30;
      break;
    }
    default: {  // the file cut short
      std::string text = scene.dump();
      return text.substr(0, pick(text.size()));
    }
  }
  return scene.dump();
}

}  // namespace

// Damaged scene files are refused with one clear message, or, where the damage leaves a valid
// scene, run without failing.
TEST(SceneFuzz, DamagedScenesAreRefusedCleanlyOrRunSafely) {
  platform::Registry registry;
  registerComponents(registry);
  std::filesystem::path data = GASLAWS_TEST_DATA_DIR;
  engine::ResourceStore resources(data / "assets");
  std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("gaslaws-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "scenes");
  std::filesystem::copy(source() / "scenes" / "prefabs", folder / "scenes" / "prefabs",
                        std::filesystem::copy_options::recursive);
  std::mt19937 random(20261223);
  int refused = 0, ran = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source() / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    json original = json::parse(in);
    std::string name = entry.path().stem().string();
    for (int round = 0; round < 150; ++round) {
      std::string text = mutate(original, random);
      std::filesystem::path file = folder / "scenes" / (name + ".json");
      std::ofstream(file, std::ios::trunc) << text;
      auto checked =
          engine::checkScene(file, text, registry, resources, folder / "scenes" / "prefabs");
      if (auto* message = std::get_if<std::string>(&checked)) {
        ++refused;
        EXPECT_EQ(message->rfind(file.string() + ": ", 0), 0u) << *message;
        EXPECT_EQ(message->find('\n'), std::string::npos) << *message;
        continue;
      }
      ++ran;
      engine::SceneCatalog catalog(folder / "scenes", registry, resources);
      NoAds ads;
      engine::World world(registry, catalog, resources, ads, static_cast<unsigned>(round));
      ASSERT_FALSE(world.replaceScene(name)) << name;
      for (int frame = 0; frame < 90; ++frame) {
        world.frame(1.0f / 60);
        if (frame % 10 == 0) {
          world.forEachObject([&](engine::Object& o) {
            if (o.buttonPart() && o.activeInHierarchy()) world.tap(o);
          });
        }
      }
    }
  }
  std::filesystem::remove_all(folder);
  EXPECT_GT(refused, 0);
  EXPECT_GT(ran, 0);
}
