#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/focus_order.h"
#include "engine/keyboard.h"
#include "harness.h"

// A learner who uses the keyboard alone: Tab to a control, then Return, Space or the arrows.
class KeyboardUser {
 public:
  explicit KeyboardUser(AppHarness& app) : app_(app) {}

  // The name of the focused control, or "".
  std::string focus() const {
    const engine::Object* focused = app_.world().keyboard().focused();
    return focused ? focused->name() : "";
  }

  std::vector<nlohmann::json> key(const std::string& name) { return app_.run("key " + name); }

  // Tabs until the control named so has the focus; false when a whole round does not reach it.
  bool focusOn(const std::string& name) {
    std::size_t round = engine::focusOrder(app_.world()).size();
    for (std::size_t i = 0; i <= round && focus() != name; ++i) key("Tab");
    return focus() == name;
  }

  // Whether Tab could reach the control at all.
  bool reachable(const std::string& name) const {
    for (engine::Object* o : engine::focusOrder(app_.world()))
      if (o->name() == name) return true;
    return false;
  }

  void press(const std::string& name) {
    ASSERT_TRUE(focusOn(name)) << name << " cannot be reached with Tab";
    auto lines = key("Return");
    ASSERT_TRUE(events(lines, "ignored").empty()) << lines.front().dump();
  }

  // Moves the slider to `value` with the fewest keys: large steps while they do not pass it.
  void slideTo(const std::string& name, float value) {
    ASSERT_TRUE(focusOn(name)) << name << " cannot be reached with Tab";
    const engine::SliderPart& slider = *app_.object(name).sliderPart();
    for (int presses = 0; slider.current != value; ++presses) {
      ASSERT_LT(presses, 40) << name << " does not reach " << value << " by keys";
      bool up = value > slider.current;
      engine::Key large = up ? engine::Key::PageUp : engine::Key::PageDown;
      float after = engine::sliderStep(slider, large);
      bool passes = up ? after > value : after < value;
      key(passes ? (up ? "Right" : "Left") : (up ? "PageUp" : "PageDown"));
    }
  }

  // Driver lines of a tap walk done with keys: a tap becomes Tab to the control and Return, a
  // slide Tab to the slider and the arrow keys; other lines run as they are. A tap that the walk
  // expects to be ignored must be out of reach of Tab.
  void run(const std::string& lines, bool ignored) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string command, quoted;
      words >> command;
      std::getline(words >> std::ws, quoted);
      if (command == "tap" || command == "slide") {
        std::size_t close = quoted.find('"', 1);
        std::string name = quoted.substr(1, close - 1);
        if (command == "tap" && ignored) {
          EXPECT_FALSE(reachable(name)) << name;
        } else if (command == "tap") {
          press(name);
        } else {
          slideTo(name, std::stof(quoted.substr(close + 1)));
        }
      } else {
        app_.run(line);
      }
    }
  }

 private:
  AppHarness& app_;
};
