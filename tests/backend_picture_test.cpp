/*
 * Plays scenes through the driver, draws the world on an offscreen canvas and judges the pixels
 * that come out. Objects' layout rects, turned into pixels by the canvas's viewport, say where to
 * look, and colours with a tolerance say what should be there. The syringe tests share a fixture
 * whose picture is a snapshot: the app moves on, draw() takes the picture, then share() measures
 * it. The balloon tests set the slider to several values and check pixel by pixel that one region
 * holds nothing but the colours expected.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>

#include "backend/offscreen.h"
#include "engine/layout.h"
#include "harness.h"
#include "syringe_walk.h"

namespace {

using backend::Picture;
using engine::Color;

const Color ink{0x1E, 0x26, 0x33, 255};
const Color panel{0xF4, 0xF1, 0xE8, 255};
const Color orange{0xF2, 0x9E, 0x4C, 255};
const Color grey{0xA7, 0xAF, 0xBC, 255};
const Color yellow{0xFF, 0xD2, 0x3F, 255};
// The same value as panel, so a share of chalk counts panel pixels as well.
const Color chalk{0xF4, 0xF1, 0xE8, 255};
const Color portraitBlue{0x4E, 0xA5, 0xD9, 255};

// Each channel must be within the tolerance on its own; alpha is not compared.
bool near(Color a, Color b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Each test gets a fresh app. Its steps build on one another, so their order within a test
// matters.
class SyringePictures : public ::testing::Test {
 protected:
  // The share of an object's rect (0 to 1) whose pixels are near a colour.
  double share(const std::string& object, Color color, int tolerance = 30) {
    // Only the place is taken from the object: share counts whatever is drawn there, which is how
    // a test sees that something is hidden.
    engine::Rect rect = engine::rectOf(app.object(object));
    platform::Vector2 topLeft = canvas.viewport().toPixels({rect.left, rect.top});
    platform::Vector2 bottomRight = canvas.viewport().toPixels({rect.right, rect.bottom});
    int matching = 0, all = 0;
    for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y)
      for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x, ++all)
        matching += near(picture.at(x, y), color, tolerance);
    // A rect that covers no whole pixel step gives 0 instead of a division by zero.
    return all ? static_cast<double>(matching) / all : 0;
  }

  void draw() {
    canvas.draw(app.world());
    picture = canvas.picture();
  }

  int page() { return app.field("Lesson", "SyringeStoryLine", "dialoguepage"); }

  void walkTo(int target) { syringeWalk().to(app, target); }

  AppHarness app{"Syringe Selected"};
  // Declared before canvas, which is built from it: members are initialised in order of
  // declaration.
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  // What the last draw() left; running the app does not renew it.
  Picture picture;
};

}  // namespace

TEST_F(SyringePictures, ShowWhatTheLessonShowsAsItGoes) {
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  {
    SCOPED_TRACE("page 1, the first letters typed");
    app.run("frames 3");
    draw();
    std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
    EXPECT_GT(colours.size(), 200u) << "a picture, not a blank";
    EXPECT_LT(share("Text", ink), 0.01) << "hardly any text yet";
    // Grey and orange are 75 apart in red (167 and 242), so at the default tolerance of 30 no
    // pixel counts as both.
    EXPECT_GT(share("Next Button", grey), 0.5) << "Next cannot be used while typing: flat grey";
    EXPECT_LT(share("Next Button", orange), 0.01);
  }
  {
    SCOPED_TRACE("page 1 typed");
    app.settle(400);
    draw();
    // Thin letters are mostly soft edges blended with the box, hence the wider tolerance of 60 and
    // a small share.
    EXPECT_GT(share("Text", ink, 60), 0.02) << "the page's text in the dialogue box";
    EXPECT_GT(share("Next Button", orange), 0.5) << "Next drawn usable";
    EXPECT_GT(share("Skip Lesson", orange), 0.5);
    EXPECT_EQ(share("Arrow", yellow), 0) << "the arrow is hidden";
  }
  {
    SCOPED_TRACE("page 4, waiting for the slider");
    walkTo(4);
    draw();
    EXPECT_EQ(share("Next Button", orange), 0) << "Next is hidden";
    // A tolerance of 8 admits hardly more than the flat box colour, so remains of a button would
    // lower the share.
    EXPECT_GT(share("Next Button", panel, 8), 0.9) << "only the dialogue box where Next was";
    EXPECT_GT(share("Arrow", yellow), 0.15) << "the arrow points at the slider";
  }
  {
    SCOPED_TRACE("page 13, the solution written");
    walkTo(13);
    draw();
    EXPECT_GT(share("Line 2", chalk, 60), 0.02) << "chalk on the board";
    EXPECT_GT(share("Yes Button", orange), 0.5);
    EXPECT_GT(share("No Button", orange), 0.5);
  }
}

TEST_F(SyringePictures, ShowTheFreeModeControlsUsableOrNot) {
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 2");
  draw();
  EXPECT_EQ(share("Portrait", portraitBlue), 0) << "the dialogue box is hidden";
  EXPECT_GT(share("Set Initial", orange), 0.5);
  EXPECT_GT(share("Get Final", grey), 0.5) << "Get Final waits for Set Initial and a slide";
  EXPECT_GT(share("Reset Button", orange), 0.5);
}

TEST_F(SyringePictures, DrawingLeavesTheWorldAsItWas) {
  app.run("frames 30");
  // Position and velocity of each particle in order, compared exactly, so even a tiny step of the
  // simulation would show.
  auto particles = [&] {
    std::vector<float> where;
    for (const engine::Particle& p : app.object("Gas Particles").particlePart()->particles)
      where.insert(where.end(), {p.position.x, p.position.y, p.velocity.x, p.velocity.y});
    return where;
  };
  std::string before = stateOf(app.world(), "").dump();
  std::vector<float> particlesBefore = particles();
  // Drawn twice, so that both the first drawing, which makes the pictures, and a later one are
  // covered.
  draw();
  draw();
  EXPECT_EQ(stateOf(app.world(), "").dump(), before);
  EXPECT_EQ(particles(), particlesBefore);
  EXPECT_EQ(app.world().frameCount(), 30u);
}

TEST_F(SyringePictures, DrawsAFrameQuicklyOnceItsPicturesAreMade) {
  app.run("frames 30");
  auto first = std::chrono::steady_clock::now();
  canvas.draw(app.world());  // the first frame rasterises every picture and letter
  double firstMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
  RecordProperty("first_frame_milliseconds", std::to_string(firstMilliseconds));
  constexpr int frames = 20;
  std::chrono::duration<double, std::milli> drawing{};
  // Only the drawing is timed; the app's own frame runs before the clock starts. If the first
  // frame took 200 ms, the mean of these 20 would have to be below 100 ms.
  for (int i = 0; i < frames; ++i) {
    app.run("frames 1");
    auto start = std::chrono::steady_clock::now();
    canvas.draw(app.world());
    drawing += std::chrono::steady_clock::now() - start;
  }
  double each = drawing.count() / frames;
  RecordProperty("milliseconds_per_frame", std::to_string(each));
  // Measured against the first frame on the same machine, so that a slow or busy machine does
  // not fail it: it fails only when something is made again every frame, such as a picture
  // rasterised anew.
  EXPECT_LT(each, firstMilliseconds / 2) << "drawing redoes work that should be cached";
}

TEST_F(SyringePictures, DrawAHeldButtonAShadeDarker) {
  app.settle(400);
  draw();
  double plain = share("Next Button", orange, 12);
  // The second argument names the button held down; draw() passes none, so the picture is taken
  // here by hand.
  canvas.draw(app.world(), &app.object("Next Button"));
  picture = canvas.picture();
  EXPECT_GT(plain, 0.5);
  EXPECT_LT(share("Next Button", orange, 12), 0.05) << "held down, Next is darker";
  // Orange at about four fifths: 242, 158, 76 become 194, 126, 61. Red alone moves by 48, far
  // beyond the tolerance of 12, so the two shades cannot be confused.
  EXPECT_GT(share("Next Button", Color{0xC2, 0x7E, 0x3D, 255}, 12), 0.5);
}

// The thermometer's red column is the slider's fill laid over the tube and the bulb: it must run
// from inside the bulb to the handle at every value, as wide as the tube's bore, with nothing of
// the tube showing through it (no step where the bulb's neck ends, no slit beside it).
TEST(BalloonPictures, TheThermometersColumnIsRedFromTheBulbToTheHandleAtEveryValue) {
  AppHarness app{"Air Balloon Selected"};
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  const Color mercury{0xE4, 0x57, 0x2E, 255};
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Yes Button\"\nframes 5");

  for (float value : {1.0f, 1.5f, 3.0f, 4.25f, 5.0f}) {
    SCOPED_TRACE(value);
    app.run("slide \"Thermo Slider\" " + std::to_string(value) + "\nframes 60");
    canvas.draw(app.world());
    Picture picture = canvas.picture();
    const engine::Object& thermometer = app.object("Thermometer");
    engine::Placement at = engine::placementOf(thermometer);
    // In the thermometer's own units: the bore is 44 wide, the bulb's centre 220 below the
    // middle and its radius 52.
    auto pixel = [&](float x, float y) {
      // Offsets are scaled and added to the centre, without any rotation.
      return canvas.viewport().toPixels(
          {at.centre.x + x * at.scale.x, at.centre.y + y * at.scale.y});
    };
    // Only y is used, so the x of 0 does not matter.
    float top = canvas.viewport().toPixels({0, engine::rectOf(app.object("Handle")).bottom}).y;
    // 30 above the bulb's centre is still inside its radius of 52, so the rows checked cross the
    // neck.
    float bottom = pixel(0, -220 + 30).y;
    // 19 to each side of a bore that reaches 22 keeps clear of the column's soft edges; rounding
    // goes inwards for the same reason.
    int left = static_cast<int>(std::ceil(pixel(-19, 0).x));
    int right = static_cast<int>(std::floor(pixel(19, 0).x));
    int wrong = 0;
    // The extra row skipped at the top keeps the handle's blended edge out of the count.
    for (int y = static_cast<int>(std::ceil(top)) + 1; y < static_cast<int>(bottom); ++y)
      for (int x = left; x <= right; ++x) wrong += !near(picture.at(x, y), mercury, 24);
    EXPECT_EQ(wrong, 0) << "pixels of the column between the bulb and the handle not red";
  }
}

namespace {

// Whether the pixel lies between two colours, as an antialiased edge of one over the other does.
bool between(Color pixel, Color a, Color b, int tolerance) {
  // Projects the pixel on the straight line from a to b and compares it with the nearest colour
  // there. From ink to sky, (94, 127, 147) lies halfway and passes; orange (242, 158, 76) projects
  // to t = 0.63, where red should be about 111, and fails. The two colours must differ, or length
  // is 0.
  auto channel = [](Color c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; };
  double along = 0, length = 0;
  for (int i = 0; i < 3; ++i) {
    double d = channel(b, i) - channel(a, i);
    along += (channel(pixel, i) - channel(a, i)) * d;
    length += d * d;
  }
  // Clamped, so that a pixel beyond either end is measured against that end's colour.
  double t = std::clamp(along / length, 0.0, 1.0);
  for (int i = 0; i < 3; ++i)
    if (std::abs(channel(pixel, i) - (channel(a, i) + t * (channel(b, i) - channel(a, i)))) >
        tolerance)
      return false;
  return true;
}

}  // namespace

// The two temperature labels stand on clear sky wherever the balloon is: around their letters
// nothing but the letters and the sky (no hill, no balloon, no handle).
TEST(BalloonPictures, TheTemperatureLabelsStandOnClearSkyAtEveryValue) {
  AppHarness app{"Air Balloon Selected"};
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  const Color sky{0x9E, 0xD8, 0xF2, 255};
  app.run("frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Yes Button\"\nframes 5");

  for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    app.run("slide \"Thermo Slider\" " + std::to_string(value) + "\nframes 60");
    for (const char* label : {"Coolest", "Hottest"}) {
      SCOPED_TRACE(std::string(label) + " at " + std::to_string(value));
      // The letters are what drawing the label changes.
      engine::Object& text = app.object(label);
      // No frame runs between the two drawings, so the label is the only thing switched. It is
      // active again before the checks and the next label.
      text.setActive(false);
      canvas.draw(app.world());
      Picture without = canvas.picture();
      text.setActive(true);
      canvas.draw(app.world());
      Picture with = canvas.picture();
      // The box starts inside out, so if no pixel changes, left stays above right and the
      // assertion below stops the test.
      int left = with.width, right = -1, top = with.height, bottom = -1;
      for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
          if (with.pixels[y * with.width + x] != without.pixels[y * with.width + x]) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      ASSERT_LT(left, right) << "no letters drawn";
      int cluttered = 0;
      // The margin of 4 pixels takes in what stands close to the letters as well as what lies
      // behind them.
      for (int y = top - 4; y <= bottom + 4; ++y)
        for (int x = left - 4; x <= right + 4; ++x)
          cluttered += !between(with.at(x, y), ink, sky, 16);
      EXPECT_EQ(cluttered, 0) << "pixels around the letters that are neither sky nor letter";
    }
  }
}
