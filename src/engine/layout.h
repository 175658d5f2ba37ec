#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {

class World;

// Where an object lies on the 1920×1080 canvas: its centre (origin at the canvas centre, y up)
// and its scale, from the positions and scales of it and its parents.
struct Placement {
  platform::Vector2 centre;
  platform::Vector2 scale{1, 1};
  float depth = 0;
};

struct Rect {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool contains(platform::Vector2 p) const {
    return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
  }
  bool empty() const { return right <= left || top <= bottom; }
  platform::Vector2 centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
};

constexpr float canvasWidth = 1920;
constexpr float canvasHeight = 1080;

Placement placementOf(const Object& object);
Rect rectOf(const Object& object);

// Visible objects in the order they are drawn, later ones over earlier ones: the scene, then
// the objects kept across loads, each depth-first with children over their parents. With
// `hidden`, the inactive ones too, in the places they would take.
std::vector<Object*> drawOrder(const World& world, bool hidden = false);

// A button, slider or toggle.
bool isControl(const Object& object);
// Whether taps stop at the object: a control, a picture that blocks what lies below it, or the
// picture of a slider's handle.
bool takesInput(const Object& object);
// The topmost visible object at a canvas point that takes input; null where there is none.
Object* inputAt(const World& world, platform::Vector2 point);

}  // namespace engine
