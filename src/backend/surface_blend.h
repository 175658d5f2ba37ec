#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/parts.h"

namespace backend {

// Lays a translucent colour over a rect of a 32-bit surface, with the pixels SDL's software
// renderer gives a blended fill, but four pixels at a time in 16-bit lanes: a fade or a
// dim over the whole canvas takes a fraction of a frame. False, drawing nothing, for a
// surface this cannot draw on.
bool blendFill(SDL_Surface& surface, SDL_Rect area, engine::Color colour);

// A colour laid over pixels through levels of coverage, with the pixels SDL's software renderer
// gives a copy of a white mask (its alpha the coverage) tinted by the colour: each product
// rounded down, the mask's alpha times the colour's, the colour times that alpha where it is
// below 255, and what was there times the rest. Text and shapes are laid with it alike.
class TintedInk {
 public:
  // White at full alpha SDL copies untinted, with its own rounding: not a tint.
  static bool tints(engine::Color colour);
  // A surface of 32 bits a pixel and 8 a channel.
  static bool drawsOn(const SDL_PixelFormat& format);
  TintedInk(const SDL_PixelFormat& format, engine::Color colour);
  // Lays the ink over `count` pixels of a row, through levels `step` bytes apart.
  void blend(std::uint32_t* row, const std::uint8_t* levels, std::ptrdiff_t step, int count) const;

 private:
  std::array<std::uint8_t, 256> alphaOf_;  // per level
  std::array<std::uint32_t, 256> inkOf_;   // the colour so weighed, as a pixel
  std::uint32_t channels_;
};

// Lays a colour over a 32-bit surface through a mask of coverage (the alpha of `coverage`, a
// 32-bit surface of white, as a glyph run is rasterised) placed with its top-left corner at `at`
// and drawn only within `clip`, as TintedInk lays it: the pixels SDL's software renderer gives a
// copy of the mask tinted by the colour, without SDL's generic tinting blitter, which costs a
// text-heavy frame more than a millisecond. False, drawing nothing, where the colour is white at
// full alpha (SDL copies that untinted, with its own rounding) or a surface is not one this can
// read.
bool blendCoverage(SDL_Surface& surface, SDL_Rect clip, const SDL_Surface& coverage, SDL_Point at,
                   engine::Color colour);
// The same with the mask stretched over `to`, each pixel taking the level of the mask's nearest,
// stepped as blendStretched steps it (text easing in or out); at the mask's own size, as above.
bool blendCoverageStretched(SDL_Surface& surface, SDL_Rect clip, const SDL_Surface& coverage,
                            SDL_Rect to, engine::Color colour);

// Copies `part` of a picture's ARGB8888 pixels (`pitch` bytes a row) onto a 32-bit surface with
// its top-left corner at `at`, within `clip`, row by row: what SDL's unblended copy gives, which
// costs it two to three times as long for a picture cut by an edge. False, copying nothing, for
// a surface whose colour channels are not those of ARGB8888.
bool copyPixels(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
                SDL_Point at);

// Lays `part` of a picture's ARGB8888 pixels over a 32-bit surface as `copyPixels` places them,
// its alpha times `alpha` (below 255): what SDL's software renderer gives a copy of a fading
// picture, without its generic blitter, which takes a panel easing in a whole frame's time.
// False, drawing nothing, for a surface whose colour channels are not those of ARGB8888.
bool blendPixels(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
                 SDL_Point at, std::uint8_t alpha);

// Lays a whole picture of `size` ARGB8888 pixels over a 32-bit surface stretched over `to`,
// within `clip`, each pixel taking the nearest of the picture's and blended as `blendPixels`
// blends them: a picture easing in or out, stretched from its size at rest, for which SDL's
// filtering stretch with blending takes a panel most of a frame. False, drawing nothing, for a
// surface whose colour channels are not those of ARGB8888.
bool blendStretched(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch,
                    SDL_Point size, SDL_Rect to, std::uint8_t alpha);

}  // namespace backend
