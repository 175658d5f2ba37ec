#pragma once

#include <optional>

#include "engine/drawing.h"
#include "engine/object.h"
#include "engine/observer.h"
#include "engine/world.h"

namespace engine {

// One pointer (the mouse, or the first finger on a touch screen) turned into the world's input.
// Every backend feeds it the same raw events, at canvas points, so that a tap or a drag means
// the same thing in each of them. A press picks the topmost control under it: the object that
// inputAt finds, or the nearest control above it (the picture of a slider's handle belongs to the
// slider).
// - A button or toggle is tapped when the press is released over the same control; a press
//   that slides off it and is released elsewhere taps nothing.
// - A slider follows the drag and calls its bindings on every change (World::slide): grabbed
//   by its handle, it moves with the pointer from where it was; pressed elsewhere on its track,
//   it first jumps to the pointer. Of the values that the pointer's pixel spans it takes the
//   one with the fewest decimals, so that a learner who stops on a mark reads a round number.
// The world's own rules decide what is reachable (visible, interactable, not covered).
class Pointer final : public Observer {
 public:
  explicit Pointer(World& world);
  ~Pointer() override;
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // How many canvas units one pixel of the screen spans.
  void setPixelSize(float canvasUnits) { pixel_ = canvasUnits; }
  // Canvas points.
  void press(platform::Vector2 point);
  void move(platform::Vector2 point);
  void release(platform::Vector2 point);
  void cancel();
  // A mouse over the canvas, pressed or not, at a canvas point; a finger never hovers. `leave`:
  // the mouse went off the canvas or a finger took over.
  void hover(platform::Vector2 point) { hover_ = point; }
  void leave() { hover_.reset(); }

  // The button or toggle held down with the pointer still over it, for its pressed look.
  const Object* pressed() const;
  // The usable button that a mouse rests over now, as the scene is now, for its lighter look.
  const Object* hovered() const;
  PointerLook look() const { return {pressed(), hovered()}; }

  void objectGone(const Object& object) override;

 private:
  Object* controlAt(platform::Vector2 point) const;
  float valueAt(const Object& slider, platform::Vector2 point) const;
  void drag(Object& slider, platform::Vector2 point);
  bool onHandle(const Object& slider, platform::Vector2 point) const;

  World& world_;
  Object* held_ = nullptr;
  bool over_ = false;  // the pointer is over the held control
  float grab_ = 0;     // a slider grabbed by its handle: its value less the pointer's
  float pixel_ = 1;
  platform::Vector2 pressedAt_;
  bool grabbed_ = false;  // the slider was pressed on its handle
  std::optional<platform::Vector2> hover_;
};

// The number in [low, high] with the fewest decimals (the one nearest the middle of several).
float simplestWithin(float low, float high);

}  // namespace engine
