/*
 * Follows one press of the pointer from press through move to release and turns it into a tap or a
 * slider drag. held_ is the control taken at the press and stays the target until release or
 * cancel, wherever the pointer goes. Sliders act during the press through drag, while other
 * controls wait for a release over themselves. pressed and hovered only report state.
 */
#include "engine/pointer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/layout.h"

namespace engine {
namespace {

bool containsPoint(const Object& object, platform::Vector2 point) {
  if (!object.activeInHierarchy()) return false;
  Rect rect = rectOf(object);
  if (!rect.empty() && rect.contains(point)) return true;
  // Children may reach beyond their parent's rectangle, so they are tried even when it misses.
  for (const auto& child : object.children())
    if (containsPoint(*child, point)) return true;
  return false;
}

}  // namespace

// Finds the roundest number in a range by trying steps from a million down to a millionth; the
// first step with a multiple inside wins. From 47.6 to 52.2 no multiple of 100 fits, but 50 does
// at step 10. A range too narrow for all steps gives its middle.
float simplestWithin(float low, float high) {
  if (!(low <= high)) return low;
  double middle = (static_cast<double>(low) + high) / 2;
  for (int exponent = 6; exponent >= -6; --exponent) {
    double step = std::pow(10.0, exponent);
    double first = std::ceil(low / step) * step;
    if (first > high) continue;
    double nearest =
        std::clamp(std::round(middle / step) * step, first, std::floor(high / step) * step);
    return static_cast<float>(nearest);
  }
  return static_cast<float>(middle);
}

Pointer::Pointer(World& world) : world_(world) { world_.addObserver(*this); }

Pointer::~Pointer() { world_.removeObserver(*this); }

Object* Pointer::controlAt(platform::Vector2 point) const {
  // Climbs from the picture that was hit to the control around it, so a handle leads to its
  // slider. A blocking picture outside any control gives null.
  for (Object* o = inputAt(world_, point); o; o = o->parent())
    if (isControl(*o)) return o;
  return nullptr;
}

float Pointer::valueAt(const Object& slider, platform::Vector2 point) const {
  const SliderPart& part = *slider.sliderPart();
  Rect rect = rectOf(slider);
  float length = part.vertical ? rect.top - rect.bottom : rect.right - rect.left;
  // A track of no length would divide by zero, so the slider keeps its value.
  if (!(length > 0)) return part.current;
  float t = part.vertical ? (point.y - rect.bottom) / length : (point.x - rect.left) / length;
  // Not clamped: a handle grabbed beyond the track's end must still follow every move.
  return part.minimum + t * (part.maximum - part.minimum);
}

bool Pointer::onHandle(const Object& slider, platform::Vector2 point) const {
  const Object* handle = slider.sliderPart()->handle;
  return handle && containsPoint(*handle, point);
}

void Pointer::press(platform::Vector2 point) {
  world_.keyboard().pointerPressed();
  held_ = controlAt(point);
  over_ = held_ != nullptr;
  pressedAt_ = point;
  grab_ = 0;
  grabbed_ = false;
  if (!held_ || !held_->sliderPart() || !held_->sliderPart()->interactable()) return;
  grabbed_ = onHandle(*held_, point);
  if (grabbed_) {
    // Remembers how far the value is from the grabbed point: with the value at 5 and the point
    // reading 5.2, grab_ is -0.2, and drag adds it so the handle doesn't jump.
    grab_ = held_->sliderPart()->current - valueAt(*held_, point);
  } else {
    drag(*held_, point);
  }
}

void Pointer::drag(Object& slider, platform::Vector2 point) {
  const SliderPart& part = *slider.sliderPart();
  // A handle that is held still keeps its value, however unround.
  if (!part.interactable() || (grabbed_ && point == pressedAt_)) return;
  Rect rect = rectOf(slider);
  float length = part.vertical ? rect.top - rect.bottom : rect.right - rect.left;
  // Half of pixel_ expressed in slider values. With pixel_ at 1, a range of 10 over a length of
  // 400 gives 0.0125, so 3.308 may become 3.3.
  float spread = length > 0 ? (part.maximum - part.minimum) * pixel_ / length / 2 : 0;
  float value = valueAt(slider, point) + grab_;
  // Clamping comes last, because valueAt may run past the track's ends.
  value = std::clamp(simplestWithin(value - spread, value + spread), part.minimum, part.maximum);
  world_.slide(slider, value);
}

void Pointer::move(platform::Vector2 point) {
  if (!held_) return;
  if (held_->sliderPart()) {
    drag(*held_, point);
    return;
  }
  over_ = controlAt(point) == held_;
}

void Pointer::release(platform::Vector2 point) {
  // The hold ends before the world acts, so whatever the tap or slide sets off finds no control
  // held.
  Object* held = std::exchange(held_, nullptr);
  if (!held) return;
  if (held->sliderPart()) {
    drag(*held, point);
    return;
  }
  if (controlAt(point) == held) world_.tap(*held, point);
}

// Ends the press without a tap; a dragged slider keeps the value it has reached.
void Pointer::cancel() { held_ = nullptr; }

const Object* Pointer::pressed() const {
  if (!held_ || !over_ || held_->sliderPart()) return nullptr;
  if (held_->buttonPart() && !held_->buttonPart()->interactable()) return nullptr;
  if (held_->togglePart() && !held_->togglePart()->interactable()) return nullptr;
  return held_;
}

const Object* Pointer::hovered() const {
  if (!hover_) return nullptr;
  Object* under = controlAt(*hover_);
  if (!under || !under->buttonPart() || !under->buttonPart()->interactable()) return nullptr;
  // A result from reachable rules the control out, so it isn't shown as hovered.
  if (world_.reachable(*under, *hover_)) return nullptr;
  return under;
}

void Pointer::objectGone(const Object& object) {
  if (held_ == &object) held_ = nullptr;
}

}  // namespace engine
