#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/no_ads.h"
#include "backend/offscreen.h"
#include "engine/scene_file.h"
#include "engine/world.h"

namespace {

std::filesystem::path samples() {
  return std::filesystem::path(GASLAWS_SOURCE_DIR) / "tests" / "graphs";
}

// Where a test's pictures go to be looked at: GASLAWS_SHOTS, or nowhere.
void keep(const backend::OffscreenCanvas& canvas, const std::string& name) {
  const char* folder = std::getenv("GASLAWS_SHOTS");
  if (!folder) return;
  auto problem = canvas.savePng(std::filesystem::path(folder) / name);
  EXPECT_FALSE(problem) << *problem;
}

// The sample scenes of tests/graphs, on a world of their own.
class GraphSample : public ::testing::Test {
 protected:
  void load(const std::string& name) {
    auto error = world_.replaceScene(name);
    ASSERT_FALSE(error) << *error;
    world_.frame(1.0f / 60);
  }

  platform::Registry registry_;
  NoAds ads_;
  engine::ResourceStore resources_{samples() / "assets"};
  engine::SceneCatalog catalog_{samples() / "scenes", registry_, resources_};
  engine::World world_{registry_, catalog_, resources_, ads_, 1};
};

}  // namespace

TEST_F(GraphSample, SampleGraphsAtTwoSizes) {
  load("Graph Sample");
  for (auto [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
    backend::OffscreenCanvas canvas{resources_, width, height};
    ASSERT_FALSE(canvas.problem()) << *canvas.problem();
    canvas.draw(world_);
    keep(canvas, "sample-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  }
}
