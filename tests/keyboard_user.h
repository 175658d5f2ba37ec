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

  // Runs frames until the scene is `scene`, closing with Escape any advertisement on show.
  void arriveAt(const std::string& scene) {
    for (int second = 0; second < 10 && app_.world().activeSceneName() != scene; ++second) {
      app_.run("wait 1");
      if (app_.world().overlay()) key("Escape");
    }
    app_.run("frames 2");
    if (app_.world().overlay()) key("Escape");
    ASSERT_EQ(app_.world().activeSceneName(), scene);
    ASSERT_EQ(app_.world().overlay(), nullptr);
  }

  // From the main menu through the scientist selection and the loading scene into a lesson.
  void enterLesson(const std::string& scientist, const std::string& experiment,
                   const std::string& scene) {
    app_.run("frames 2");
    ASSERT_EQ(focus(), "Start Button");
    key("Return");
    arriveAt("Select Scientist");
    press(scientist);
    app_.run("frames 30");
    press(experiment);
    arriveAt(scene);
  }

  // Escape on a lesson: its home button, back to the main menu with the focus on Start.
  void goHome() {
    key("Escape");
    EXPECT_EQ(app_.session().driverHooks().pendingScene(), "Main Menu");
    arriveAt("Main Menu");
    EXPECT_EQ(focus(), "Start Button");
  }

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

  // Moves the slider to `value` with the fewest keys: Home or End for its ends, else large steps
  // while they do not pass it.
  void slideTo(const std::string& name, float value) {
    ASSERT_TRUE(focusOn(name)) << name << " cannot be reached with Tab";
    const engine::SliderPart& slider = *app_.object(name).sliderPart();
    if (value != slider.current && (value == slider.minimum || value == slider.maximum))
      key(value == slider.minimum ? "Home" : "End");
    for (int presses = 0; slider.current != value; ++presses) {
      ASSERT_LT(presses, 40) << name << " does not reach " << value << " by keys";
      bool up = value > slider.current;
      engine::Key large = up ? engine::Key::PageUp : engine::Key::PageDown;
      float after = engine::sliderStep(slider, large);
      bool passes = up ? after > value : after < value;
      key(passes ? (up ? "Right" : "Left") : (up ? "PageUp" : "PageDown"));
    }
  }

  // Holds Space on the control for `frames` frames, then lets it go.
  void hold(const std::string& name, int frames) {
    ASSERT_TRUE(focusOn(name)) << name << " cannot be reached with Tab";
    auto lines = app_.run("keydown Space\nframes " + std::to_string(frames) + "\nkeyup Space");
    ASSERT_TRUE(events(lines, "ignored").empty()) << lines.front().dump();
  }

  // Driver lines of a tap walk done with keys: a tap becomes Tab to the control and Return, a
  // slide Tab to the slider and the arrow keys, and `hold "NAME" FRAMES` (no driver command)
  // Space held on it; other lines run as they are. A tap that the walk expects to be ignored must
  // be out of reach of Tab.
  void run(const std::string& lines, bool ignored = false) {
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string command, quoted;
      words >> command;
      std::getline(words >> std::ws, quoted);
      if (command == "hold") {
        std::size_t close = quoted.find('"', 1);
        hold(quoted.substr(1, close - 1), std::stoi(quoted.substr(close + 1)));
      } else if (command == "tap" || command == "slide") {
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
