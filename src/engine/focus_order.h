#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {

class World;

// A button, slider or toggle that can be used now, wherever it is.
bool usable(const Object& object);
// A control that a key can reach now: shown, usable, not covered and with a place on the canvas.
bool focusable(const World& world, Object& object);
// The focusable controls in reading order: rows from the top of the canvas down, each row from
// left to right. A control joins the row of the one above it in the order when its centre lies
// within that row's first control's height.
std::vector<Object*> focusOrder(const World& world);

}  // namespace engine
