#pragma once

#include <SDL.h>

#include "engine/parts.h"

namespace backend {

// Lays a translucent colour over a rect of a 32-bit surface, with the pixels SDL's software
// renderer gives a blended fill, but four pixels at a time in 16-bit lanes: a fade or a
// dim over the whole canvas takes a fraction of a frame. False, drawing nothing, for a
// surface this cannot draw on.
bool blendFill(SDL_Surface& surface, SDL_Rect area, engine::Color colour);

// Lays a colour over a 32-bit surface through a mask of coverage (the alpha of `coverage`, a
// 32-bit surface of white, as a glyph run is rasterised) placed with its top-left corner at `at`
// and drawn only within `clip`: the pixels SDL's software renderer gives a copy of the mask
// tinted by the colour, without SDL's generic tinting blitter, which costs a text-heavy frame
// more than a millisecond. False, drawing nothing, where the colour is white at full alpha
// (SDL copies that untinted, with its own rounding) or a surface is not one this can read.
bool blendCoverage(SDL_Surface& surface, SDL_Rect clip, const SDL_Surface& coverage, SDL_Point at,
                   engine::Color colour);

// Copies `part` of a picture's ARGB8888 pixels (`pitch` bytes a row) onto a 32-bit surface with
// its top-left corner at `at`, within `clip`, row by row: what SDL's unblended copy gives, which
// costs it two to three times as long for a picture cut by an edge. False, copying nothing, for
// a surface whose colour channels are not those of ARGB8888.
bool copyPixels(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
                SDL_Point at);

}  // namespace backend
