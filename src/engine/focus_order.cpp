/*
 * Finds the controls that the keyboard can reach and puts them in reading order. focusOrder passes
 * the world's objects through focusable, which builds on usable, then sorts them by height and
 * cuts the result into rows.
 */
#include "engine/focus_order.h"

#include <algorithm>

#include "engine/layout.h"
#include "engine/world.h"

namespace engine {

bool usable(const Object& object) {
  if (const ButtonPart* button = object.buttonPart(); button && !button->interactable())
    return false;
  if (const SliderPart* slider = object.sliderPart(); slider && !slider->interactable())
    return false;
  if (const TogglePart* toggle = object.togglePart(); toggle && !toggle->interactable())
    return false;
  return isControl(object);
}

bool focusable(const World& world, Object& object) {
  return object.keyboardStop && usable(object) && !rectOf(object).empty() &&
         !world.reachable(object);
}

std::vector<Object*> focusOrder(const World& world) {
  struct Placed {
    Object* object;
    Rect rect;
  };
  std::vector<Placed> placed;
  world.forEachObject([&](Object& o) {
    if (focusable(world, o)) placed.push_back({&o, rectOf(o)});
  });
  // Larger y is higher up here, so it comes first; equal heights keep the world's order.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.rect.centre().y > b.rect.centre().y;
  });
  std::vector<Object*> order;
  for (std::size_t row = 0; row < placed.size();) {
    // This refers to a slot, not to a control, so the row's end must be found before the sort
    // below moves another control into it. With a bottom of 60, a centre at 65 joins and one at 55
    // starts the next row.
    const Rect& first = placed[row].rect;
    std::size_t end = row + 1;
    while (end < placed.size() && placed[end].rect.centre().y >= first.bottom) ++end;
    std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(row),
                     placed.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Placed& a, const Placed& b) { return a.rect.left < b.rect.left; });
    for (std::size_t i = row; i < end; ++i) order.push_back(placed[i].object);
    row = end;
  }
  return order;
}

}  // namespace engine
