#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {

class World;

// A button, slider or toggle that can be used now, wherever it is.
bool usable(const Object& object);
// The panel on top, or null: the parent of the topmost dim (a picture that blocks input across
// the whole canvas). While one is open the keyboard stays inside it, whatever else a pointer
// could still reach above its dim.
const Object* topPanel(const World& world);
// A control that a key can reach now: shown, usable, not covered, with a place on the canvas and
// inside the panel on top, if any.
bool focusable(const World& world, Object& object);
// Focusable but for being usable: a control that waits (Next while its page is typed).
bool waiting(const World& world, Object& object);
// The focusable controls in reading order: rows from the top of the canvas down, each row from
// left to right. A control joins the row of the one above it in the order when its centre lies
// within that row's first control's height.
std::vector<Object*> focusOrder(const World& world);

}  // namespace engine
