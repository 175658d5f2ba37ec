#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/observer.h"

namespace engine {

class World;

enum class Key {
  Tab,
  ShiftTab,
  Return,
  Space,
  Escape,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Home,
  End
};
// The key a driver line names ("Tab", "Shift+Tab", "PageUp"…), or nothing.
std::optional<Key> keyNamed(std::string_view name);

// The keyboard's focus over the world's controls, fed the same keys by every backend and the
// driver. Keys act through the world's own input (World::tap, World::slide), so they reach only
// what a tap or a drag could, with the same effect.
// - Tab and Shift+Tab move the focus through focusOrder, wrapping around.
// - Return and Space tap the focused button or toggle when pressed; a button with release
//   bindings runs them when the key is let go (a trigger held down).
// - The arrows, Page Up/Down, Home and End move the focused slider: small steps, large steps,
//   its ends (sliderStep).
// - Escape taps the reachable control with the lowest escape rank, the topmost of equals.
// - When the focused control can no longer be reached, the focus goes back to the control
//   that was focused when something covered it, once that can be reached again; otherwise to
//   the reachable control with the lowest focus rank; otherwise nowhere until the next Tab. A
//   ranked control that only waits (shown but not usable for now: Next while its page is typed)
//   keeps the focus while no control of a lower rank can take it. A scene load starts afresh.
// - While a panel is open (topPanel) the focus stays inside it.
// - A pointer press hides the ring until the next key.
class Keyboard final : public Observer {
 public:
  explicit Keyboard(World& world);
  ~Keyboard() override;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Each returns why the key did nothing, or nothing when it took effect. A repeat (a key held
  // down and repeated by the system) taps nothing.
  std::optional<std::string> press(Key key, bool repeat = false);
  void release(Key key);
  void pointerPressed() { ringShown_ = false; }
  // A key was pressed since the last press of the pointer.
  bool inUse() const { return ringShown_; }
  // After a frame: follows the focused control as the scene changes around it.
  void settle();

  Object* focused() const { return focused_; }
  // The control to draw the ring around, or null.
  const Object* ring() const { return ringShown_ ? focused_ : nullptr; }

  void objectGone(const Object& object) override;
  void sceneLoaded(const std::string& name) override;

 private:
  std::optional<std::string> move(bool forward);
  std::optional<std::string> activate(Key key, bool repeat);
  std::optional<std::string> step(Key key);
  std::optional<std::string> escape();
  bool keepsWaiting(Object& control) const;

  World& world_;
  Object* focused_ = nullptr;
  std::vector<Object*> covered_;  // focused when something covered them, the latest last
  Object* held_ = nullptr;        // tapped by a key still down, with release bindings
  Key heldBy_ = Key::Space;
  bool ringShown_ = false;
};

// Where the arrows, Page Up/Down, Home and End take a slider from its value: a step of about a
// twentieth of its range (Left, Down; Right, Up) or a fifth (Page Down, Page Up), rounded down to
// 1, 2 or 5 times a power of ten and at least 1 on a whole-number slider, landing on a multiple
// of the step so that the learner reads a round number; Home and End go to its ends.
float sliderStep(const SliderPart& slider, Key key);

}  // namespace engine
