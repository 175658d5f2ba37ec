/*
 * Turns key presses into focus moves, taps and slider steps on the world's controls. press shows
 * the ring and dispatches: move walks focusOrder, while activate, escape and step hand their
 * target to World::tap or World::slide. The focus is a raw pointer shared by these methods, so
 * settle must run after a frame to move it off a control that can't be reached, and objectGone
 * must clear it before the object is freed. covered_ works as a stack of earlier focuses that
 * settle unwinds.
 */
#include "engine/keyboard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/focus_order.h"
#include "engine/layout.h"
#include "engine/world.h"

namespace engine {
namespace {

// The count must match the rows: with too few, the rest would be empty names mapped to Key::Tab.
constexpr std::array<std::pair<std::string_view, Key>, 13> keyNames{{
    {"Tab", Key::Tab},
    {"Shift+Tab", Key::ShiftTab},
    {"Return", Key::Return},
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Home", Key::Home},
    {"End", Key::End},
}};

// The largest of 1, 2 and 5 times a power of ten that is not above `span`.
double roundStep(double span) {
  // Needs a span above 0, which sliderStep ensures. For 0.3 the power is 0.1 and the answer 0.2,
  // since 0.5 is too large.
  double power = std::pow(10.0, std::floor(std::log10(span)));
  for (double multiple : {5.0, 2.0}) {
    // The slight tolerance keeps a span such as 0.05 from dropping to 0.02 when division leaves it
    // a hair low.
    if (multiple * power <= span * (1 + 1e-9)) return multiple * power;
  }
  return power;
}

// Hidden, destroyed or unusable: not a control to come back to.
bool gone(const Object& object) {
  return !object.activeInHierarchy() || object.destroyed() || !usable(object);
}

}  // namespace

std::optional<Key> keyNamed(std::string_view name) {
  for (const auto& [named, key] : keyNames)
    if (named == name) return key;
  return std::nullopt;
}

float sliderStep(const SliderPart& slider, Key key) {
  if (key == Key::Home) return slider.minimum;
  if (key == Key::End) return slider.maximum;
  double span = static_cast<double>(slider.maximum) - slider.minimum;
  // Written as a negation so that a NaN range stops here too, before the logarithm in roundStep.
  if (!(span > 0)) return slider.current;
  bool large = key == Key::PageUp || key == Key::PageDown;
  double step = roundStep(span / (large ? 5 : 20));
  // A range of 4 gives a small step of 0.2, which rounds to 0; the maximum lifts it to 1.
  if (slider.wholeNumbers) step = std::max(1.0, std::round(step));
  bool up = key == Key::Right || key == Key::Up || key == Key::PageUp;
  // A value a hair off a multiple, as floats give, counts as on it.
  double at = slider.current / step;
  // From 37 on a range of 0 to 100 the step is 5 and at is 7.4, so Right gives 40 and Left 35.
  // Multiples count from zero, not from the minimum, and the result is not clamped here: Right
  // from 100 gives 105.
  double next = up ? std::floor(at + 1e-4) + 1 : std::ceil(at - 1e-4) - 1;
  return static_cast<float>(next * step);
}

Keyboard::Keyboard(World& world) : world_(world) { world_.addObserver(*this); }

Keyboard::~Keyboard() { world_.removeObserver(*this); }

std::optional<std::string> Keyboard::press(Key key, bool repeat) {
  ringShown_ = true;
  switch (key) {
    case Key::Tab: return move(true);
    case Key::ShiftTab: return move(false);
    case Key::Return:
    case Key::Space: return activate(key, repeat);
    case Key::Escape: return repeat ? std::nullopt : escape();
    default: return step(key);
  }
}

void Keyboard::release(Key key) {
  // Only the key that made the tap ends the hold; letting go of another one changes nothing.
  if (!held_ || key != heldBy_) return;
  Object* held = std::exchange(held_, nullptr);
  world_.release(*held);
}

std::optional<std::string> Keyboard::move(bool forward) {
  std::vector<Object*> order = focusOrder(world_);
  if (order.empty()) return "nothing to focus";
  auto at = std::find(order.begin(), order.end(), focused_);
  // Also the case when nothing is focused: Tab then enters at the first control and Shift+Tab at
  // the last.
  if (at == order.end()) {
    focused_ = forward ? order.front() : order.back();
  } else if (forward) {
    focused_ = std::next(at) == order.end() ? order.front() : *std::next(at);
  } else {
    focused_ = at == order.begin() ? order.back() : *std::prev(at);
  }
  return std::nullopt;
}

std::optional<std::string> Keyboard::activate(Key key, bool repeat) {
  if (repeat) return std::nullopt;
  if (!focused_) return "nothing focused";
  if (focused_->sliderPart()) return "a slider moves with the arrow keys";
  Object& control = *focused_;
  // A refused tap returns before held_ is set, so letting go of the key runs no release bindings.
  if (auto reason = world_.tap(control)) return reason;
  if (control.buttonPart() && !control.buttonPart()->onRelease.empty()) {
    held_ = &control;
    heldBy_ = key;
  }
  return std::nullopt;
}

std::optional<std::string> Keyboard::step(Key key) {
  if (!focused_) return "nothing focused";
  const SliderPart* slider = focused_->sliderPart();
  if (!slider) return "no slider focused";
  return world_.slide(*focused_, sliderStep(*slider, key));
}

std::optional<std::string> Keyboard::escape() {
  Object* chosen = nullptr;
  // In draw order, so that of two equal ranks the later, drawn on top, wins.
  for (Object* o : drawOrder(world_)) {
    if (o->escapeRank == 0 || !focusable(world_, *o)) continue;
    if (!chosen || o->escapeRank <= chosen->escapeRank) chosen = o;
  }
  if (!chosen) return "nothing to close or go back to";
  return world_.tap(*chosen);
}

void Keyboard::settle() {
  if (focused_ && (focusable(world_, *focused_) || keepsWaiting(*focused_))) return;
  // A control that is merely covered is remembered; one that is gone is not. When a panel closes,
  // its own focused button is dropped here and the control beneath is taken from the stack below.
  if (focused_ && !gone(*focused_)) covered_.push_back(focused_);
  focused_ = nullptr;
  while (!covered_.empty()) {
    Object* back = covered_.back();
    if (focusable(world_, *back)) {
      focused_ = back;
      covered_.pop_back();
      return;
    }
    if (!gone(*back)) break;  // still covered: what covers it takes the focus meanwhile
    covered_.pop_back();
  }
  // The strict comparison leaves equal ranks to the one that comes first in focusOrder.
  for (Object* o : focusOrder(world_)) {
    if (o->focusRank > 0 && (!focused_ || o->focusRank < focused_->focusRank)) focused_ = o;
  }
}

// A waiting control of rank 2 yields to a reachable one of rank 1 but not to one of rank 3. Rank 0
// never waits.
bool Keyboard::keepsWaiting(Object& control) const {
  if (control.focusRank == 0 || !waiting(world_, control)) return false;
  for (Object* o : focusOrder(world_))
    if (o->focusRank > 0 && o->focusRank < control.focusRank) return false;
  return true;
}

void Keyboard::objectGone(const Object& object) {
  if (focused_ == &object) focused_ = nullptr;
  if (held_ == &object) held_ = nullptr;
  std::erase(covered_, &object);
}

// Objects kept across loads are not freed, so objectGone alone would leave the old focus on them.
void Keyboard::sceneLoaded(const std::string&) {
  focused_ = nullptr;
  covered_.clear();
}

}  // namespace engine
