#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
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

// The largest rect of opaque pixels among those of a band of rows, for bands ever narrower about
// the middle: enough for the panels and cards that are opaque but for rounded corners, found
// once a picture is rasterised. `opaque(x, y)` says whether the raster's pixel there is.
template <class Opaque>
PixelRect opaqueInterior(int width, int height, Opaque opaque) {
  if (width <= 0 || height <= 0) return {};
  const int middle = width / 2;
  // Each row's run of opaque pixels through the middle column, empty where that is not opaque.
  std::vector<std::pair<int, int>> runs(static_cast<std::size_t>(height), {0, 0});
  for (int y = 0; y < height; ++y) {
    if (!opaque(middle, y)) continue;
    int left = middle, right = middle + 1;
    while (left > 0 && opaque(left - 1, y)) --left;
    while (right < width && opaque(right, y)) ++right;
    runs[static_cast<std::size_t>(y)] = {left, right};
  }
  int top = height / 2, bottom = top;  // the rows through the middle whose run is not empty
  auto open = [&](int y) { return runs[static_cast<std::size_t>(y)].second > 0; };
  if (!open(top)) return {};
  while (top > 0 && open(top - 1)) --top;
  while (bottom < height && open(bottom)) ++bottom;
  PixelRect best;
  constexpr int steps = 32;
  for (int step = 0; step < steps; ++step) {
    int inset = (bottom - top) * step / (2 * steps);
    int left = 0, right = width;
    for (int y = top + inset; y < bottom - inset; ++y) {
      left = std::max(left, runs[static_cast<std::size_t>(y)].first);
      right = std::min(right, runs[static_cast<std::size_t>(y)].second);
    }
    PixelRect band{left, top + inset, right - left, bottom - top - 2 * inset};
    if (band.w > 0 && band.h > 0 && band.w * band.h > best.w * best.h) best = band;
  }
  return best;
}

// The pixels of the target that a picture surely makes opaque, from `opaque`, the opaque rect of
// its raster of `width`×`height` pixels: none where it is turned or translucent.
PixelRect pictureCover(const DrawPicture& picture, PixelRect opaque, int width, int height);

// What later opaque commands hide of a frame's commands within `target`, found with the covers
// of the few largest (a backdrop, a panel, a card), which hide all that is worth leaving out.
struct Hidden {
  std::vector<bool> hidden;  // by place: wholly hidden, so it need not be drawn
  // The large commands that covers hide in part, by place, with what is left of each to see: a
  // translucent fill under a card need be blended only there.
  std::vector<std::pair<std::size_t, std::vector<PixelRect>>> partlySeen;
};
Hidden hiddenByCovers(const std::vector<DrawCommand>& commands, PixelRect target,
                      const PictureCover& pictureCover);

// A command of this frame that the frame before drew too, with the same clip and in the same
// order relative to the other commands both frames draw, puts the same pixels there again. Every
// other command's pixels, where it was and where it is, are damaged, but for those under the
// cover of a command kept so, drawn after it in both frames. Nearby rects are merged, and damage
// over most of the surface is the whole surface.
Damage damageBetween(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                     PixelRect surface, const PictureCover& pictureCover = {});

// The damage in fewer, larger rects, for a backend to which each rect costs as much as drawing
// `pixelsPerRect` more pixels (it draws again every command that touches each): two rects whose
// box costs less than both do become their box, over and over, and damage that grows to most of
// `surface` becomes the whole of it. Every pixel of the damage stays in it.
Damage merged(const Damage& damage, PixelRect surface, std::int64_t pixelsPerRect);

}  // namespace engine
