#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "backend/offscreen.h"
#include "engine/layout.h"
#include "engine/pointer.h"
#include "harness.h"
#include "lessons/lesson_table.h"

namespace {

int pageOf(AppHarness& app) { return app.field("Lesson", "SyringeStoryLine", "dialoguepage"); }

// The first object whose state differs in the two worlds, or nothing when they agree.
std::string firstDifference(const engine::World& one, const engine::World& other) {
  nlohmann::ordered_json a = stateOf(one, ""), b = stateOf(other, "");
  if (a == b) return "";
  for (std::size_t i = 0; i < std::min(a["objects"].size(), b["objects"].size()); ++i)
    if (a["objects"][i] != b["objects"][i])
      return a["objects"][i].dump() + "\n  where the driver has\n" + b["objects"][i].dump();
  return "the worlds differ outside their objects";
}

// Canvas points on a rect: its centre and, a pixel inside, the middle of each edge.
std::vector<std::pair<std::string, platform::Vector2>> centreAndEdges(const engine::Rect& rect) {
  platform::Vector2 c = rect.centre();
  return {{"centre", c},
          {"left edge", {rect.left + 1, c.y}},
          {"right edge", {rect.right - 1, c.y}},
          {"bottom edge", {c.x, rect.bottom + 1}},
          {"top edge", {c.x, rect.top - 1}}};
}

void collectPictures(engine::Object& object, std::vector<engine::Object*>& pictures) {
  if (object.imagePart()) pictures.push_back(&object);
  for (const auto& child : object.children()) collectPictures(*child, pictures);
}

}  // namespace

// Every slider of every lesson, in the free experiment, pressed as the window presses it: at the
// centre and at each edge of every picture its handle draws, with the handle at either end of the
// track (where a picture reaches beyond the track), the press grabs the handle and a drag moves
// it from where it was; a press on the bare track takes the handle there.
TEST(Pointer, SliderHandlesAreGrabbedAnywhereOnTheirPictures) {
  int sliders = 0;
  for (const Lesson& lesson : lessons()) {
    SCOPED_TRACE(std::string(lesson.scene));
    AppHarness app(std::string(lesson.scene));
    app.run("frames 3\ntap \"Skip Lesson\"\nframes 1\ntap \"Set Initial\"\nframes 60");
    engine::Pointer pointer(app.world());
    pointer.setPixelSize(1);
    std::vector<engine::Object*> found;
    app.world().forEachObject([&](engine::Object& o) {
      if (o.sliderPart() && o.activeInHierarchy()) found.push_back(&o);
    });
    for (engine::Object* slider : found) {
      SCOPED_TRACE(slider->name());
      ++sliders;
      engine::SliderPart& part = *slider->sliderPart();
      ASSERT_TRUE(part.interactable());
      ASSERT_NE(part.handle, nullptr);
      std::vector<engine::Object*> pictures;
      collectPictures(*part.handle, pictures);
      ASSERT_FALSE(pictures.empty()) << "a handle with nothing drawn";
      engine::Rect track = engine::rectOf(*slider);
      float length = part.vertical ? track.top - track.bottom : track.right - track.left;
      float span = part.maximum - part.minimum;
      // The value that one pixel of the pointer spans, and more than the rounding takes.
      float pixel = span / length;
      auto along = [&](platform::Vector2 point, float pixels) {
        return part.vertical ? platform::Vector2{point.x, point.y + pixels}
                             : platform::Vector2{point.x + pixels, point.y};
      };
      for (float end : {part.minimum, part.maximum}) {
        float inward = end == part.minimum ? length / 4 : -length / 4;
        for (engine::Object* picture : pictures) {
          app.world().slide(*slider, end);
          for (auto [where, point] : centreAndEdges(engine::rectOf(*picture))) {
            SCOPED_TRACE(picture->name() + " " + where + " at " + std::to_string(end));
            app.world().slide(*slider, end);
            pointer.press(point);
            EXPECT_EQ(part.current, end) << "the press did not grab the handle";
            pointer.move(along(point, inward));
            pointer.release(along(point, inward));
            EXPECT_NEAR(part.current, end + inward * pixel, pixel) << "the handle did not follow";
          }
        }
      }
      app.world().slide(*slider, part.maximum);
      platform::Vector2 quarter =
          part.vertical ? platform::Vector2{track.centre().x, track.bottom + length / 4}
                        : platform::Vector2{track.left + length / 4, track.centre().y};
      for (engine::Object* picture : pictures)
        ASSERT_FALSE(engine::rectOf(*picture).contains(quarter)) << "the track is under the handle";
      pointer.press(quarter);
      EXPECT_NEAR(part.current, part.minimum + span / 4, pixel) << "a press on the track";
      pointer.release(quarter);
    }
  }
  EXPECT_GE(sliders, 2);
}

// The pointer that every backend feeds, given raw events at canvas points with no window in
// between: the syringe lesson worked with presses and drags comes out as the driver's taps and
// slides leave it.
TEST(Pointer, TapsAndDragsAtCanvasPointsAsTheDriverDoes) {
  AppHarness touched("Syringe Selected"), driven("Syringe Selected");
  engine::Pointer pointer(touched.world());
  pointer.setPixelSize(1);  // a 1920×1080 screen
  auto at = [&](const std::string& name) { return engine::rectOf(touched.object(name)).centre(); };
  touched.settle(400);
  driven.settle(400);
  {
    SCOPED_TRACE("presses that end elsewhere than they began tap nothing");
    pointer.press(at("Next Button"));
    EXPECT_EQ(pointer.pressed(), &touched.object("Next Button")) << "held down over Next";
    pointer.move(at("Portrait"));
    EXPECT_EQ(pointer.pressed(), nullptr) << "slid off Next";
    pointer.release(at("Portrait"));
    pointer.press(at("Portrait"));
    pointer.release(at("Next Button"));
    touched.run("frames 1");
    driven.run("frames 1");
    EXPECT_EQ(pageOf(touched), 1);
  }
  // Grabs the plunger and drags it, in small moves, to 0.3 pixels past where the slider shows
  // `value`: of the values under the pointer's last pixel the slider takes the round one.
  auto drag = [&](float value) {
    engine::Object& slider = touched.object("Slider");
    const engine::SliderPart& part = *slider.sliderPart();
    engine::Rect track = engine::rectOf(slider);
    float length = track.right - track.left, span = part.maximum - part.minimum;
    platform::Vector2 from = at("Plunger");
    float grabbed = part.current - (part.minimum + (from.x - track.left) / length * span);
    float x = track.left + (value - grabbed - part.minimum) / span * length + 0.3f;
    pointer.press(from);
    for (int step = 1; step <= 4; ++step)
      pointer.move({from.x + (x - from.x) * static_cast<float>(step) / 4, from.y});
    pointer.release({x, from.y});
    EXPECT_EQ(part.current, value) << "the pointer landed off the mark";
  };
  while (pageOf(driven) < 10) {
    int page = pageOf(driven);
    SCOPED_TRACE("page " + std::to_string(page));
    if (page == 4 || page == 8) {
      drag(page == 4 ? 2.0f : 3.0f);
      driven.run(page == 4 ? "slide \"Slider\" 2" : "slide \"Slider\" 3");
      touched.run("frames 1");
      driven.run("frames 1");
    }
    pointer.press(at("Next Button"));
    pointer.release(at("Next Button"));
    driven.run("tap \"Next Button\"");
    touched.run("frames 400");
    driven.run("frames 400");
    ASSERT_EQ(pageOf(touched), page + 1) << "the press and release on Next did not tap it";
    ASSERT_EQ(firstDifference(touched.world(), driven.world()), "");
  }
}

// A mouse resting over a usable button lightens it a shade, as holding it down darkens it; a
// title, a button that cannot be used, one below a panel's dim, or a mouse gone from the canvas
// lightens nothing.
TEST(Pointer, AMouseOverAButtonLightensIt) {
  AppHarness app("Main Menu");
  app.run("frames 60");
  engine::Pointer pointer(app.world());
  pointer.setPixelSize(1);
  auto at = [&](const std::string& name) { return engine::rectOf(app.object(name)).centre(); };
  const engine::Object& start = app.object("Start Button");
  EXPECT_EQ(pointer.hovered(), nullptr) << "no mouse yet";
  pointer.hover(at("Start Button"));
  EXPECT_EQ(pointer.hovered(), &start);
  EXPECT_EQ(pointer.look().hovered, &start);

  // Lighter than at rest, and held down darker, on the button's face beside its label.
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas canvas{resources};
  ASSERT_FALSE(canvas.problem()) << *canvas.problem();
  auto face = [&](engine::PointerLook look) {
    canvas.draw(app.world(), look);
    engine::Color c = canvas.picture().at(960 - 230, 540 + 70);
    return c.r + c.g + c.b;
  };
  int rest = face({}), hovered = face(pointer.look()), held = face({&start, &start});
  EXPECT_GT(hovered, rest + 20);
  EXPECT_LT(held, rest);

  pointer.hover(at("Title"));
  EXPECT_EQ(pointer.hovered(), nullptr) << "a title";
  app.object("Quit Button").buttonPart()->setInteractable(false);
  pointer.hover(at("Quit Button"));
  EXPECT_EQ(pointer.hovered(), nullptr) << "a button that cannot be used";
  pointer.hover(at("Start Button"));
  app.run("tap \"Settings Button\"\nframes 60");
  EXPECT_EQ(pointer.hovered(), nullptr) << "below the options' dim";
  pointer.hover(at("Options Close"));
  EXPECT_EQ(pointer.hovered(), &app.object("Options Close"));
  pointer.leave();
  EXPECT_EQ(pointer.hovered(), nullptr) << "the mouse left";
}
