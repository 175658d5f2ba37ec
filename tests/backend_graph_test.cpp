#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/no_ads.h"
#include "app/report.h"
#include "backend/offscreen.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "graph_points.h"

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

// A white surface that a painter draws commands on: with the software renderer's surface in its
// hands, or only through the renderer, as on a texture.
class Sheet {
 public:
  Sheet(const engine::ResourceStore& resources, bool direct)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 200, 120, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        painter_(renderer_, resources) {
    if (direct) painter_.drawOn(surface_);
  }
  ~Sheet() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  void paint(engine::DrawCommand command) {
    painter_.paint({engine::DrawFill{{0, 0, 200, 120}, {255, 255, 255, 255}}, std::move(command)});
    SDL_RenderFlush(renderer_);
  }
  // How dark a pixel is, 0 (white) to 255 (black).
  int ink(int x, int y) const {
    auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    return 255 - static_cast<int>((pixel >> 8) & 0xFF);
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  backend::Painter painter_;
};

engine::DrawLine line(std::vector<engine::PixelPoint> points, float thickness, float dash = 0,
                      float gap = 0) {
  return {std::move(points), thickness, {0, 0, 0, 255}, dash, gap};
}

// The sample scenes of tests/graphs, on a world of their own.
class GraphSample : public ::testing::Test {
 protected:
  void load(const std::string& name) {
    auto error = world_.replaceScene(name);
    ASSERT_FALSE(error) << *error;
    world_.frame(1.0f / 60);
  }
  nlohmann::json graphOf(const std::string& path) {
    nlohmann::ordered_json state = stateOf(world_, "");
    for (const auto& object : state["objects"])
      if (object["path"] == path) return nlohmann::json::parse(object["graph"].dump());
    ADD_FAILURE() << "no graph at " << path;
    return {};
  }

  platform::Registry registry_;
  NoAds ads_;
  engine::ResourceStore resources_{samples() / "assets"};
  engine::SceneCatalog catalog_{samples() / "scenes", registry_, resources_};
  engine::World world_{registry_, catalog_, resources_, ads_, 1};
};

}  // namespace

// Lines are smooth at their edges and fall where their points put them, drawn on the surface
// or through the renderer alike.
TEST(GraphStrokes, AThickLineIsSoftEdgedWhereItsPointsPutIt) {
  engine::ResourceStore resources{samples() / "assets"};
  for (bool direct : {true, false}) {
    SCOPED_TRACE(direct ? "on the surface" : "through the renderer");
    Sheet sheet(resources, direct);
    // 5 wide about y = 50.25: edges at 47.75 and 52.75, a quarter and three quarters into the
    // rows that they cross.
    sheet.paint(line({{20, 50.25f}, {180, 50.25f}}, 5));
    EXPECT_EQ(sheet.ink(100, 46), 0);
    EXPECT_NEAR(sheet.ink(100, 47), 64, 2);
    for (int y = 48; y <= 51; ++y) EXPECT_EQ(sheet.ink(100, y), 255) << y;
    EXPECT_NEAR(sheet.ink(100, 52), 191, 2);
    EXPECT_EQ(sheet.ink(100, 53), 0);
    // Round ends: half the thickness past the last point, on its axis only.
    EXPECT_EQ(sheet.ink(18, 50), 255);
    EXPECT_EQ(sheet.ink(16, 50), 0);
    EXPECT_EQ(sheet.ink(18, 47), 0);

    // Slanted, the edge pixels take every shade between, and none lies far from the line.
    sheet.paint(line({{10, 10}, {190, 100}}, 4));
    int shades = 0, far = 0;
    for (int x = 20; x < 180; ++x)
      for (int y = 0; y < 120; ++y) {
        int ink = sheet.ink(x, y);
        // From the pixel's centre to the line, in pixels.
        double away = std::abs((y + 0.5 - 10) * 180 - (x + 0.5 - 10) * 90) / std::hypot(180, 90);
        if (ink > 10 && ink < 245) ++shades;
        if (ink > 0 && away > 3.01) ++far;
        if (away < 1.4) {
          EXPECT_EQ(ink, 255) << x << "," << y;
        }
      }
    EXPECT_GT(shades, 200);
    EXPECT_EQ(far, 0);

    sheet.paint(engine::DrawDisc{{100.5f, 60.5f}, 10, {0, 0, 0, 255}});
    EXPECT_EQ(sheet.ink(100, 60), 255);
    EXPECT_EQ(sheet.ink(100, 69), 255);
    EXPECT_NEAR(sheet.ink(100, 70), 128, 2);
    EXPECT_EQ(sheet.ink(100, 71), 0);
  }
}

// Dashes keep their length along a line, round a bend too: every dash, caps included, and every
// gap between them the same.
TEST(GraphStrokes, DashesKeepTheirLengthRoundABend) {
  engine::ResourceStore resources{samples() / "assets"};
  Sheet sheet(resources, true);
  // Along y = 30 to x = 110, then down: 100 pixels of dashes of 12 and gaps of 8, then 80 more.
  sheet.paint(line({{10, 30.25f}, {110, 30.25f}, {110, 110}}, 2, 12, 8));
  std::vector<int> runs;  // lengths of ink and of white, alternately, along the line's middle
  auto walk = [&](int x, int y, bool& inked) {
    bool now = sheet.ink(x, y) > 127;
    if (runs.empty() || now != inked) runs.push_back(0);
    ++runs.back();
    inked = now;
  };
  bool inked = false;
  for (int x = 9; x < 110; ++x) walk(x, 30, inked);
  for (int y = 31; y < 112; ++y) walk(110, y, inked);
  // The middle runs: dashes of 12 + 2 for their caps, gaps of 8 - 2, whichever way they go.
  ASSERT_GT(runs.size(), 10u);
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
    bool dash = i % 2 == 0;
    if (i == 10) continue;  // the dash that starts at the bend, counted along both legs

    EXPECT_NEAR(runs[i], dash ? 14 : 6, 1) << i;
  }
}

TEST_F(GraphSample, TheStateGivesWhereThePointsAreDrawn) {
  load("Graph Sample");
  nlohmann::json boyle = graphOf("Panel/Boyle Graph"), charles = graphOf("Panel/Charles Graph");
  EXPECT_EQ(boyle["x"],
            (nlohmann::json{{"title", "V (ml)"}, {"from", 0}, {"to", 40}, {"step", 5}}));
  EXPECT_EQ(charles["y"]["step"], 0.5);
  EXPECT_EQ(
      charles["x"]["secondary"],
      (nlohmann::json{
          {"title", "T (ºC)"}, {"offset", -273.15}, {"from", -200}, {"to", 100}, {"step", 100}}));
  EXPECT_FALSE(boyle["x"].contains("secondary"));
  EXPECT_EQ(charles["y"]["to"], 3);
  ASSERT_EQ(boyle["series"].size(), 2u);
  EXPECT_EQ(boyle["series"][1]["stroke"], "points");
  EXPECT_EQ(boyle["series"][1]["colour"], 1);
  // Each trial's points on its curve, within half a pixel: the hyperbola for the one, the line
  // through 0 K for the other.
  for (const auto& point : boyle["series"][1]["points"])
    EXPECT_LT(distance(point, boyle["series"][0]["points"]), 0.5) << point;
  for (const auto& point : charles["series"][2]["points"])
    EXPECT_LT(std::min(distance(point, charles["series"][0]["points"]),
                       distance(point, charles["series"][1]["points"])),
              0.5)
        << point;
  // 0 K lies at the plot's bottom left corner.
  const auto& plot = charles["plot"];
  const auto& zero = charles["series"][0]["points"][0];
  EXPECT_NEAR(zero[0].get<double>(), plot[0].get<double>(), 1e-3);
  EXPECT_NEAR(zero[1].get<double>(), plot[1].get<double>() + plot[3].get<double>(), 1e-3);

  // A window of any size shows them where the state says, scaled to it.
  for (auto [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    backend::OffscreenCanvas canvas{resources_, width, height};
    ASSERT_FALSE(canvas.problem()) << *canvas.problem();
    canvas.draw(world_);
    keep(canvas, "sample-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    backend::Picture picture = canvas.picture();
    double scale = width / 1920.0;
    auto at = [&](const nlohmann::json& point) {
      return picture.at(static_cast<int>(point[0].get<double>() * scale),
                        static_cast<int>(point[1].get<double>() * scale));
    };
    for (const auto& point : boyle["series"][1]["points"])
      EXPECT_EQ(at(point), (engine::Color{0xE4, 0x57, 0x2E, 255}));
    for (const auto& point : charles["series"][2]["points"])
      EXPECT_EQ(at(point), (engine::Color{0x4E, 0xA5, 0xD9, 255}));
  }
}

// A trial that changes redraws only around its graph, and leaves the pixels that drawing the
// whole frame leaves.
TEST_F(GraphSample, AChangedGraphRedrawsItsPlaceAlone) {
  load("Graph Sample");
  backend::OffscreenCanvas whole{resources_, 960, 540}, changes{resources_, 960, 540};
  whole.skipHidden(false);
  changes.drawChanges(world_);
  engine::Object* boyle = world_.lookup("Panel/Boyle Graph");
  ASSERT_TRUE(boyle && boyle->graph());
  for (double volume : {20.0, 25.0, 12.5}) {
    boyle->graph()->setSeries(
        {{"trial", platform::GraphStroke::Points, 1, {{volume, 3000 / volume}}}});
    world_.frame(1.0f / 60);
    engine::Damage damage = changes.drawChanges(world_);
    whole.draw(world_);
    ASSERT_FALSE(damage.whole);
    for (const engine::PixelRect& rect : damage.rects) EXPECT_LT(rect.x, 480) << "beyond the graph";
    EXPECT_EQ(changes.picture().pixels, whole.picture().pixels) << volume;
  }
}
