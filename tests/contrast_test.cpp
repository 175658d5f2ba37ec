#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/offscreen.h"
#include "engine/layout.h"
#include "engine/svg_text.h"
#include "harness.h"

// Contrast as the web's accessibility guidelines reckon it, of the colours that the app really
// draws: read from its pictures, from the pictures the engine makes, and from drawn frames.

namespace {

using engine::Color;

double luminance(Color c) {
  auto linear = [](std::uint8_t channel) {
    double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Color a, Color b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// Every colour that an SVG text paints with: fills, strokes and gradient stops.
std::vector<Color> colours(const std::string& svg) {
  static const std::regex painted(R"re((fill|stroke|stop-color)="#([0-9A-Fa-f]{6})")re");
  std::set<std::string> seen;
  std::vector<Color> found;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), painted);
       it != std::sregex_iterator(); ++it) {
    std::string code = (*it)[2];
    if (!seen.insert(code).second) continue;
    unsigned value = std::stoul(code, nullptr, 16);
    found.push_back({static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value), 255});
  }
  return found;
}

std::vector<Color> pictureColours(const std::string& sprite) {
  std::ifstream in(AppHarness::data() / "assets" / (sprite + ".svg"));
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Color> found = colours(text.str());
  EXPECT_FALSE(found.empty()) << sprite;
  return found;
}

// The colour drawn at a canvas point.
Color drawnAt(backend::OffscreenCanvas& canvas, AppHarness& app, platform::Vector2 point) {
  canvas.draw(app.world());
  platform::Vector2 pixel = canvas.viewport().toPixels(point);
  return canvas.picture().at(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

}  // namespace

// The ring is a white band edged in black: on whatever it lies, one of the two stands out.
TEST(Contrast, TheFocusRingStandsOutOnEveryBackgroundItCanLieOn) {
  std::vector<Color> ring = colours(engine::focusRing(120, 120, 16, 8));
  ASSERT_EQ(ring.size(), 2u);

  std::vector<Color> backgrounds;
  for (const char* sprite :
       {"Art/Common/Backdrop", "Art/Shell/Backdrop", "Art/Shell/TopBar", "Art/Common/DialoguePanel",
        "Art/Common/Panel", "Panels/Options - Full", "Art/Shell/GroupPanel", "Art/Shell/Card",
        "Art/Common/Board", "Art/Common/Button", "Art/Shell/ExperimentButton"})
    for (Color c : pictureColours(sprite)) backgrounds.push_back(c);
  // A control that cannot be used is drawn flat grey: Get Final before Set Initial.
  AppHarness app("Syringe Selected");
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Yes Button\"\nframes 30");
  ASSERT_FALSE(app.object("Get Final").buttonPart()->interactable());
  engine::Rect button = engine::rectOf(app.object("Get Final"));
  backgrounds.push_back(drawnAt(canvas, app, {button.left + 24, button.centre().y}));

  for (Color background : backgrounds) {
    double best = 0;
    for (Color c : ring) best = std::max(best, contrast(c, background));
    EXPECT_GE(best, 4.5) << "the ring on " << hex(background);
  }
}

// Text on the background that the frame draws behind it, sampled beside the text's letters.
TEST(Contrast, TextReadsOnWhatIsDrawnBehindIt) {
  struct Case {
    const char* scene;
    const char* text;
    const char* behind;  // where the background is sampled: this object's centre
  };
  const Case cases[] = {{"Syringe Selected", "Line 1", "Solution Board"},
                        {"Air Balloon Selected", "Coolest", "Coolest"},
                        {"Air Balloon Selected", "Hottest", "Hottest"}};
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AppHarness app(c.scene);
    app.run("frames 2");
    engine::Object& text = app.object(c.text);
    text.setActive(false);  // the background alone
    Color background = drawnAt(canvas, app, engine::rectOf(app.object(c.behind)).centre());
    text.setActive(true);
    Color letters = text.textPart()->color;
    EXPECT_GE(contrast(letters, background), 4.5) << hex(letters) << " on " << hex(background);
  }
}

// The balloon's particles are rimmed in black, which the tint keeps: every colour drawn where
// they move, at every size of the balloon, stands apart from the rim.
TEST(Contrast, TheBalloonsParticlesStandOutOnEveryStripe) {
  std::vector<Color> rim = colours(std::string(engine::rimmedDot));
  ASSERT_FALSE(rim.empty());
  AppHarness app("Air Balloon Selected");
  engine::Object& particles = app.object("Gas Particles");
  ASSERT_TRUE(particles.particlePart()->outlined);
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Yes Button\"\nframes 5");

  for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    SCOPED_TRACE(value);
    app.run("slide \"Thermo Slider\" " + std::to_string(value) + "\nframes 10");
    particles.setActive(false);
    canvas.draw(app.world());
    particles.setActive(true);
    backend::Picture picture = canvas.picture();
    engine::Rect area = engine::rectOf(particles);
    platform::Vector2 from = canvas.viewport().toPixels({area.left, area.top});
    platform::Vector2 to = canvas.viewport().toPixels({area.right, area.bottom});
    double worst = 21;
    Color hardest{};
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y)
      for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x)
        if (double c = contrast(rim[0], picture.at(x, y)); c < worst)
          worst = c, hardest = picture.at(x, y);
    EXPECT_GE(worst, 4.5) << "the rim " << hex(rim[0]) << " on " << hex(hardest);
  }
}
