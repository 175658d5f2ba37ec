#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/drawing.h"
#include "engine_fixture.h"
#include "platform/format.h"

namespace {

// Letters half as wide as their size and a letter box 1.2 sizes high; a monospace cell is 0.6
// of the size. Counts the measurements, to see layouts kept.
class FakeMetrics final : public engine::FontMetrics {
 public:
  float width(engine::Font, int pixels, std::string_view text) override {
    ++widths;
    return 0.5f * static_cast<float>(pixels * platform::decodeUtf8(text).size());
  }
  float height(engine::Font, int pixels) override { return 1.2f * static_cast<float>(pixels); }
  float digitAdvance(engine::Font, int pixels) override {
    return 0.5f * static_cast<float>(pixels);
  }
  float cellRatio(engine::Font font) override { return font == engine::Font::Mono ? 0.6f : 0; }
  int widths = 0;
};

std::string hex(engine::Color c) {
  char text[10];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return text;
}

std::string rect(const engine::PixelRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// One line per command, with what a backend needs of it.
std::vector<std::string> describe(const std::vector<engine::DrawCommand>& commands) {
  struct Describe {
    std::string operator()(const engine::DrawFill& c) const {
      return "fill " + rect(c.to) + " " + hex(c.color);
    }
    std::string operator()(const engine::DrawClip& c) const {
      return "clip " + (c.to ? rect(*c.to) : std::string("none"));
    }
    std::string operator()(const engine::DrawPicture& c) const {
      std::string what = c.svg.empty() ? c.path : "svg";
      if (c.svg.find("#A7AFBC") != std::string::npos) what += " grey";
      if (c.svg.find("#F29E4C") != std::string::npos) what += " orange";
      return "picture " + what + " " + rect(c.to) + " " + hex(c.tint) +
             (c.look == engine::Look::Disabled ? " disabled" : "") +
             (c.border > 0 ? " sliced " + number(c.border) + "@" + number(c.unit) : "");
    }
    std::string operator()(const engine::DrawText& c) const {
      return std::string(c.glyph ? "glyph " : "text ") + std::to_string(c.pixels) + " '" + c.text +
             "' " + number(c.x) + "," + number(c.y) + " " + hex(c.color);
    }
    std::string operator()(const engine::DrawLine& c) const {
      std::string points;
      for (const engine::PixelPoint& p : c.points) points += " " + number(p.x) + "," + number(p.y);
      return "line" + points + " " + number(c.thickness) + " " + hex(c.color) +
             (c.dash > 0 ? " dashed" : "");
    }
    std::string operator()(const engine::DrawDisc& c) const {
      return "disc " + number(c.centre.x) + "," + number(c.centre.y) + " " + number(c.radius) +
             " " + hex(c.color);
    }
  };
  std::vector<std::string> lines;
  for (const engine::DrawCommand& command : commands)
    lines.push_back(std::visit(Describe{}, command));
  return lines;
}

class DrawingTest : public EngineTest {
 protected:
  DrawingTest() {
    std::filesystem::create_directories(folder_ / "assets" / "Art");
    std::ofstream(folder_ / "assets" / "Art" / "Box.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">)"
        << R"(<rect width="50" height="50" fill="#FFFFFF"/></svg>)";
  }

  FakeMetrics metrics;
  engine::Drawing drawing{metrics};
};

}  // namespace

TEST_F(DrawingTest, LetterboxesTheCanvasAndDrawsEachPartAsItShows) {
  scene("Parts", R"([
    {"name": "Box", "position": [100, 50], "size": [200, 100],
     "image": {"sprite": "Art/Box", "color": "#FFFFFF80"}, "button": {}},
    {"name": "Locked", "position": [-500, 0], "size": [100, 100],
     "image": {"sprite": "Art/Box", "slice": 10}, "button": {"interactable": false}},
    {"name": "Plain", "position": [-300, 0], "size": [100, 60], "button": {"interactable": false},
     "text": {"value": "ab", "size": 20, "color": "#FFFFFF"}},
    {"name": "Gauge", "position": [0, -300], "size": [100, 200],
     "image": {"sprite": "Art/Box", "fill": 0.25, "fillMethod": "vertical"}},
    {"name": "Switch", "position": [300, 0], "size": [180, 60], "toggle": {"on": true}}
  ])");
  load("Parts");
  // Wider than 16:9: bars of 240 pixels on either side.
  auto commands = describe(drawing.draw(world(), &named("Box"), 2400, 1080));
  const std::vector<std::string> expected{
      "clip none",
      "fill 0,0 2400x1080 101928FF",
      "fill 240,0 1920x1080 1B2A41FF",
      "clip 240,0 1920x1080",
      "picture Art/Box 1200,440 200x100 CCCCCC80",  // pressed: a shade darker
      "picture Art/Box 650,490 100x100 FFFFFFFF disabled sliced 10.0@1.0",
      "picture svg grey 850,510 100x60 FFFFFFFF",  // a plain button that cannot be used
      "text 20 'ab' 850.0,510.5 2A303BFF",         // its label grey-dark, letters centred
      "clip 1150,890 100x50",                      // a quarter, rising from the bottom
      "picture Art/Box 1150,740 100x200 FFFFFFFF",
      "clip 240,0 1920x1080",
      "picture svg orange 1446,510 108x60 FFFFFFFF",  // as wide as 1.8 heights
      "clip none",
  };
  EXPECT_EQ(commands, expected);
}

TEST_F(DrawingTest, SetsTextInItsBoxAndMonospaceOnItsCells) {
  scene("Texts", R"([
    {"name": "Centred", "size": [400, 200],
     "text": {"value": "ab c", "size": 40, "align": "center", "valign": "middle"}},
    {"name": "Columns", "position": [0, 300], "size": [300, 90],
     "text": {"value": "a b\tc", "size": 20, "font": "mono", "color": "#FFFFFF"}}
  ])");
  load("Texts");
  // At two thirds of the canvas: the monospace font is opened at 13 pixels, but its cells
  // follow the exact 13.33, so that columns keep their places at every scale.
  auto commands = describe(drawing.draw(world(), nullptr, 1280, 720));
  const std::vector<std::string> texts(commands.begin() + 4, commands.end() - 1);
  const std::vector<std::string> expected{
      "text 27 'ab c' 613.0,343.8 1E2633FF", "glyph 13 'a' 540.0,130.5 FFFFFFFF",
      "glyph 13 'b' 556.0,130.5 FFFFFFFF",  // the space is a cell of its own, not drawn
      "glyph 13 'c' 572.0,130.5 FFFFFFFF",  // the tab stop: four cells
  };
  EXPECT_EQ(texts, expected);

  int measured = metrics.widths;
  EXPECT_GT(measured, 0);
  drawing.draw(world(), nullptr, 1280, 720);
  EXPECT_EQ(metrics.widths, measured) << "an unchanged text is laid out once";
}

// The focus ring goes round the control's outline as drawn, at the same distance all round: a
// switch's pill, a sliced picture's corners at the slice's scale, a stretched picture's at its
// own, a plain button's rounding; it is drawn over everything else and kept on the canvas.
TEST_F(DrawingTest, TheFocusRingFollowsTheOutlineOfEachKindOfControl) {
  std::ofstream(folder_ / "assets" / "Art" / "Round.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">)"
      << R"(<rect width="50" height="50" rx="10" fill="#FFFFFF"/></svg>)";
  scene("Controls", R"([
    {"name": "Switch", "position": [-600, 300], "size": [180, 60], "toggle": {}},
    {"name": "Sliced", "position": [-200, 300], "size": [200, 100],
     "image": {"sprite": "Art/Round", "slice": 20}, "button": {}},
    {"name": "Stretched", "position": [200, 300], "size": [100, 100],
     "image": {"sprite": "Art/Round"}, "button": {}},
    {"name": "Plain", "position": [600, 300], "size": [160, 80], "button": {}},
    {"name": "Edge", "position": [-900, 510], "size": [100, 40], "button": {}},
    {"name": "Cover", "position": [0, 0], "size": [1920, 1080], "image": {"sprite": "Art/Box"}}
  ])");
  load("Controls");
  frames(1);
  struct Case {
    const char* control;
    std::string ring;  // the ring's place: the outline 18 + 3 pixels out
    float radius;      // along the middle of its band: the outline's corners + 3 + 9
  };
  const Case cases[] = {
      {"Switch", "285,189 150x102", 30 + 12},      // a pill 108 by 60 in the middle of the box
      {"Sliced", "639,169 242x142", 10 + 12},      // corners of 10 at the slice's 1 pixel a unit
      {"Stretched", "1089,169 142x142", 20 + 12},  // corners of 10 at twice the picture's size
      {"Plain", "1459,179 202x122", 20 + 12},      // a quarter of its height
      {"Edge", "0,0 131x71", 10 + 12},             // 10 pixels from the canvas's corner: kept on it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    for (int i = 0; i < 10 && world().keyboard().focused() != &named(c.control); ++i)
      world().keyboard().press(engine::Key::Tab);
    ASSERT_EQ(world().keyboard().focused(), &named(c.control));
    const auto& commands = drawing.draw(world(), nullptr, 1920, 1080);
    auto lines = describe(commands);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "picture svg " + c.ring + " FFFFFFFF");  // after the cover
    const auto& ring = std::get<engine::DrawPicture>(commands[commands.size() - 2]);
    EXPECT_NE(ring.svg.find("rx=\"" + std::to_string(c.radius) + "\""), std::string::npos)
        << ring.svg;
  }
}

namespace {

// The pictures of a frame by what they show: their rect, and the size they are made at.
struct Shown {
  engine::PixelRect to;
  int width = 0, height = 0;
};

std::map<std::string, Shown> picturesOf(const std::vector<engine::DrawCommand>& commands) {
  std::map<std::string, Shown> shown;
  for (const engine::DrawCommand& command : commands)
    if (const auto* picture = std::get_if<engine::DrawPicture>(&command)) {
      std::string what = picture->svg.empty() ? picture->path : picture->svg.substr(0, 60);
      if (picture->border > 0) what += " @" + number(picture->unit);
      shown[what] = {picture->to, picture->width(), picture->height()};
    }
  return shown;
}

}  // namespace

// A panel easing in is drawn from its pictures and letters at rest, stretched, so that each is
// made once; a hidden panel is drawn at rest on standby, with the pictures it will show.
TEST_F(DrawingTest, APanelEasingInIsDrawnFromWhatItShowsAtRest) {
  const std::string panel = R"(
    "animator": {"state": "Show", "states": [
      {"name": "Show", "length": 0.25, "keys": [{"time": 0, "scale": 0.85, "alpha": 0},
        {"time": 0.16, "scale": 1.03, "alpha": 1}, {"time": 0.25, "scale": 1, "alpha": 1}]},
      {"name": "Hide", "length": 0.1, "keys": [{"time": 0, "scale": 1, "alpha": 1},
        {"time": 0.07, "scale": 0.88, "alpha": 0}]},
      {"name": "Pulse", "length": 1, "loop": true, "keys": [{"time": 0, "scale": 1},
        {"time": 0.5, "scale": 1.2}, {"time": 1, "scale": 1}]}]},
    "children": [
      {"name": "Back", "size": [701, 503], "image": {"sprite": "Art/Box", "slice": 10}},
      {"name": "Plain", "position": [0, -100], "size": [151, 61], "button": {}},
      {"name": "Switch", "position": [0, 100], "size": [181, 61], "toggle": {"on": true}},
      {"name": "Label", "position": [0, 200], "size": [400, 60],
       "text": {"value": "Sound", "size": 40, "color": "#FFFFFF"}}])";
  scene("Panel", R"([{"name": "Panel", "active": false, "position": [37, 11], )" + panel + "}]");
  load("Panel");
  EXPECT_TRUE(picturesOf(drawing.draw(world(), nullptr, 1366, 768)).empty());
  auto standby = picturesOf(drawing.drawStandby(world(), 1366, 768));
  ASSERT_EQ(standby.size(), 3u);
  named("Panel").setActive(true);
  frames(30);
  auto textOf = [](const std::vector<engine::DrawCommand>& commands) {
    for (const engine::DrawCommand& command : commands)
      if (const auto* text = std::get_if<engine::DrawText>(&command)) return *text;
    return engine::DrawText{};
  };
  const engine::DrawText restText = textOf(drawing.draw(world(), nullptr, 1366, 768));
  EXPECT_EQ(restText.stretch, 1);
  auto rest = picturesOf(drawing.draw(world(), nullptr, 1366, 768));
  for (const auto& [what, shown] : rest) {
    EXPECT_EQ(rect(shown.to), rect(standby[what].to)) << what << " on standby";
    EXPECT_EQ(shown.width, shown.to.w) << what << " at rest";
  }
  auto& animator = *named("Panel").animatorPart();
  for (const char* state : {"Show", "Hide"}) {
    animator.play(state);
    for (int frame = 1; frame <= 4; ++frame) {
      world().frame(1.0f / 60);
      const auto& commands = drawing.draw(world(), nullptr, 1366, 768);
      engine::DrawText text = textOf(commands);
      EXPECT_EQ(text.pixels, restText.pixels) << state << " frame " << frame;
      EXPECT_NE(text.stretch, 1) << state << " frame " << frame;
      EXPECT_NEAR(text.width, restText.width * text.stretch, 0.01f) << state << " frame " << frame;
      auto easing = picturesOf(commands);
      ASSERT_EQ(easing.size(), rest.size()) << state << " frame " << frame;
      for (const auto& [what, shown] : easing) {
        ASSERT_TRUE(rest.contains(what)) << what << " made for " << state << " frame " << frame;
        EXPECT_EQ(shown.width, rest[what].to.w) << what << " " << state << " frame " << frame;
        EXPECT_EQ(shown.height, rest[what].to.h) << what << " " << state << " frame " << frame;
        EXPECT_NE(shown.to.w, shown.width) << what << " " << state << " frame " << frame;
      }
    }
  }
  // A scale that moves for ever has no rest: each frame's pictures are made as they show.
  animator.play("Pulse");
  frames(10);
  for (const auto& [what, shown] : picturesOf(drawing.draw(world(), nullptr, 1366, 768))) {
    EXPECT_EQ(shown.width, shown.to.w) << what << " pulsing";
    EXPECT_NE(shown.to.w, rest[what].to.w) << what << " pulsing";
  }
}
