#pragma once

#include <SDL.h>

#include "engine/parts.h"

namespace backend {

// Lays a translucent colour over a rect of a 32-bit surface, with the pixels SDL's software
// renderer gives a blended fill, but four pixels at a time in 16-bit lanes: a fade or a
// dim over the whole canvas takes a fraction of a frame. False, drawing nothing, for a
// surface this cannot draw on.
bool blendFill(SDL_Surface& surface, SDL_Rect area, engine::Color colour);

}  // namespace backend
