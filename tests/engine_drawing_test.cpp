#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
