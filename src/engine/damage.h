#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/draw_commands.h"

namespace engine {

// The pixels a command may touch: its rect, the box around it where it turns, the letter box of
// a text with room for the overhang of its letters, the box around a line's points or a disc
// grown by its soft edge. Empty (w or h 0) for a clip.
PixelRect extentOf(const DrawCommand& command);

// Where `a` and `b` overlap, if they do.
std::optional<PixelRect> overlap(const PixelRect& a, const PixelRect& b);

// Whether every pixel of `rect` lies in one or another of `covers`.
bool coveredBy(const PixelRect& rect, const std::vector<PixelRect>& covers);
// The pixels of `rect` in none of `covers`, as rects that do not overlap: none where it is
// covered whole, `rect` itself where no cover meets it.
std::vector<PixelRect> uncovered(const PixelRect& rect, const std::vector<PixelRect>& covers);

// What a frame has to draw again of the frame before it, found from the two frames' commands.
struct Damage {
  bool whole = false;            // everything
  std::vector<PixelRect> rects;  // otherwise these rects, which may overlap

  bool none() const { return !whole && rects.empty(); }
};

// The pixels a command surely makes opaque, hiding whatever the commands before it drew there:
// an opaque fill's rect; for a picture, what the backend that drew it knows (empty for none);
// nothing for a text, a line or a disc, whose edges are soft.
using PictureCover = std::function<PixelRect(const DrawPicture&)>;
PixelRect coverOf(const DrawCommand& command, const PictureCover& pictureCover);

// A command of this frame that the frame before drew too, with the same clip and in the same
// order relative to the other commands both frames draw, puts the same pixels there again. Every
// other command's pixels, where it was and where it is, are damaged, but for those under the
// cover of a command kept so, drawn after it in both frames. Nearby rects are merged, and damage
// over most of the surface is the whole surface.
Damage damageBetween(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                     PixelRect surface, const PictureCover& pictureCover = {});

}  // namespace engine
