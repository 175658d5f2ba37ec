/*
 * Decides which controls the keyboard can visit and in what order. topPanel finds the panel that
 * confines the keyboard, and inReach takes it as the subtree in which a control must lie.
 * focusable and focusOrder combine that test with usable, while waiting combines it with the
 * opposite. Nothing is kept between calls, so each one reads the world as it stands.
 */
#include "engine/focus_order.h"

#include <algorithm>

#include "engine/layout.h"
#include "engine/world.h"

namespace engine {

// An absent part is passed over; one that is present but not interactable settles the answer
// before isControl is asked.
bool usable(const Object& object) {
  if (const ButtonPart* button = object.buttonPart(); button && !button->interactable())
    return false;
  if (const SliderPart* slider = object.sliderPart(); slider && !slider->interactable())
    return false;
  if (const TogglePart* toggle = object.togglePart(); toggle && !toggle->interactable())
    return false;
  return isControl(object);
}

namespace {

bool coversCanvas(const Rect& rect) {
  // The canvas has its origin at the centre, so its edges lie at plus and minus half its size.
  return rect.left <= -canvasWidth / 2 && rect.right >= canvasWidth / 2 &&
         rect.bottom <= -canvasHeight / 2 && rect.top >= canvasHeight / 2;
}

bool inside(const Object& object, const Object* panel) {
  if (!panel) return true;
  // The walk starts at the object itself, so a panel counts as inside itself.
  for (const Object* o = &object; o; o = o->parent())
    if (o == panel) return true;
  return false;
}

// Shown, not covered, with a place on the canvas and inside `panel`: a key could reach it were
// it usable.
bool inReach(const World& world, Object& object, const Object* panel) {
  return object.keyboardStop && isControl(object) && inside(object, panel) &&
         !rectOf(object).empty() && !world.reachable(object);
}

// A picture that blocks input across the whole canvas: a panel's dim.
bool isDim(const Object& object) {
  const ImagePart* image = object.imagePart();
  return image && image->blocksInput && coversCanvas(rectOf(object));
}

}  // namespace

const Object* topPanel(const World& world) {
  std::vector<Object*> order = drawOrder(world);
  // Searched from the end, so the dim drawn last wins. A dim without a parent gives null, which
  // callers read as no panel.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (isDim(**it)) return (*it)->parent();
  return nullptr;
}

bool focusable(const World& world, Object& object) {
  return usable(object) && inReach(world, object, topPanel(world));
}

bool waiting(const World& world, Object& object) {
  return !usable(object) && inReach(world, object, topPanel(world));
}

std::vector<Object*> focusOrder(const World& world) {
  struct Placed {
    Object* object;
    Rect rect;
  };
  std::vector<Placed> placed;
  const Object* panel = topPanel(world);
  world.forEachObject([&](Object& o) {
    if (usable(o) && inReach(world, o, panel)) placed.push_back({&o, rectOf(o)});
  });
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.rect.centre().y > b.rect.centre().y;
  });
  std::vector<Object*> order;
  for (std::size_t row = 0; row < placed.size();) {
    const Rect& first = placed[row].rect;
    // With a first control from 80 to 120, a centre at 85 joins its row and one at 75 starts the
    // next. The limit stays that of the first control, so a row cannot creep downwards.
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
