#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/layout.h"
#include "engine/pointer.h"
#include "harness.h"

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

}  // namespace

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
