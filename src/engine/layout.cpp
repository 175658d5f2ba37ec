/*
 * Works out where objects lie on the canvas, in which order they are drawn and which one a point
 * hits. placementOf adds up the transforms of the parents, rectOf turns the result into a
 * rectangle, and inputAt tests those rectangles along drawOrder from back to front. Nothing is
 * cached, so a moved or hidden object counts from the next call.
 */
#include "engine/layout.h"

#include <cmath>

#include "engine/world.h"

namespace engine {

Placement placementOf(const Object& object) {
  Placement parent;
  if (const Object* up = object.parent()) parent = placementOf(*up);
  platform::Vector3 p = object.localPosition();
  platform::Vector3 s = object.localScale();
  // A child at x 30 under a parent at 100 with scale 2 lands at 160. Depth adds up unscaled.
  return Placement{{parent.centre.x + p.x * parent.scale.x, parent.centre.y + p.y * parent.scale.y},
                   {parent.scale.x * s.x, parent.scale.y * s.y},
                   parent.depth + p.z};
}

Rect rectOf(const Object& object) {
  Placement at = placementOf(object);
  // The absolute value keeps left below right when a negative scale mirrors the object.
  float halfWidth = std::abs(object.size.x * at.scale.x) / 2;
  float halfHeight = std::abs(object.size.y * at.scale.y) / 2;
  return Rect{at.centre.x - halfWidth, at.centre.y - halfHeight, at.centre.x + halfWidth,
              at.centre.y + halfHeight};
}

namespace {

void collect(Object& object, std::vector<Object*>& order, bool hidden) {
  // Returning here drops the whole subtree. Asking for hidden objects lifts only the active test,
  // not the destroyed one.
  if ((!hidden && !object.activeSelf()) || object.markedDestroyed()) return;
  order.push_back(&object);
  for (const auto& child : object.children()) collect(*child, order, hidden);
}

}  // namespace

std::vector<Object*> drawOrder(const World& world, bool hidden) {
  std::vector<Object*> order;
  std::vector<Object*> roots = world.roots();
  for (Object* root : roots)
    if (!root->persistent() && root != world.overlay()) collect(*root, order, hidden);
  for (Object* root : roots)
    if (root->persistent()) collect(*root, order, hidden);
  // The overlay comes last, so it is drawn on top and inputAt tries it first.
  if (world.overlay()) collect(*world.overlay(), order, hidden);
  return order;
}

namespace {

// Whether the object is a slider's handle or lies on one: its picture is where the slider is
// grabbed, even where it reaches beyond the track.
bool onSliderHandle(const Object& object) {
  // Climbing through the parents lets a picture nested deep inside the handle count as well.
  for (const Object* o = &object; o->parent(); o = o->parent())
    if (const SliderPart* slider = o->parent()->sliderPart(); slider && slider->handle == o)
      return true;
  return false;
}

}  // namespace

bool isControl(const Object& object) {
  return object.buttonPart() || object.sliderPart() || object.togglePart();
}

bool takesInput(const Object& object) {
  if (isControl(object)) return true;
  const ImagePart* image = object.imagePart();
  return image && (image->blocksInput || onSliderHandle(object));
}

Object* inputAt(const World& world, platform::Vector2 point) {
  std::vector<Object*> order = drawOrder(world);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Object& object = **it;
    // Edges count as inside, so without the empty test a rectangle of no width could still be hit
    // along its line. A disabled control is still a control and hides what lies below it.
    if (takesInput(object) && !rectOf(object).empty() && rectOf(object).contains(point))
      return &object;
  }
  return nullptr;
}

}  // namespace engine
