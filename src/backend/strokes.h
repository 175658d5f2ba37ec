#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/draw_commands.h"

namespace backend {

// How much of each pixel of an area a shape covers, in levels from 0 to 255: lines of any thickness
// with round ends and joins, and discs, their edges a pixel soft, so that they look smooth at any
// size. Shapes added to it join without seams: a pixel keeps the most that any of them covers.
class Coverage {
 public:
  explicit Coverage(SDL_Rect area);

  // The line as a DrawLine asks: dashed where it has a dash.
  void line(const engine::DrawLine& line);
  void disc(engine::PixelPoint centre, float radius);

  const SDL_Rect& area() const { return area_; }
  // At a pixel of the target; 0 outside the area.
  std::uint8_t at(int x, int y) const;
  // The levels of a row of the target (within the area) from the first pixel covered on it, and
  // how many pixels from there to the last one covered: none where nothing is.
  std::span<const std::uint8_t> covered(int y) const;
  // Where the row's covered pixels begin, on the target.
  int coveredFrom(int y) const {
    return area_.x + rows_[static_cast<std::size_t>(y - area_.y)].first;
  }

 private:
  struct Row {
    int first, last;  // within the area; first > last where nothing is covered
  };
  void segment(engine::PixelPoint a, engine::PixelPoint b, float radius);
  void cover(int x, int y, float amount) {
    auto level = static_cast<std::uint8_t>(amount * 255 + 0.5f);
    if (level == 0) return;
    int column = x - area_.x, line = y - area_.y;
    std::uint8_t& kept = levels_[static_cast<std::size_t>(line * area_.w + column)];
    if (level > kept) kept = level;
    Row& row = rows_[static_cast<std::size_t>(line)];
    row.first = std::min(row.first, column);
    row.last = std::max(row.last, column);
  }

  SDL_Rect area_;
  std::vector<std::uint8_t> levels_;
  std::vector<Row> rows_;
};

// Lays `colour` over a 32-bit surface where the coverage covers it, within `clip`, as text in
// that colour is laid (see TintedInk). False, drawing nothing, where the colour is white at
// full alpha or the surface is not one this can draw on.
bool blendCoverage(SDL_Surface& surface, SDL_Rect clip, const Coverage& coverage,
                   engine::Color colour);

// The coverage as a mask the size of its area, as a run of text is rasterised: white, its alpha
// the coverage. Laid over a target in a colour as text is, so that a shape and a glyph of the
// same coverage and colour blend alike, on a canvas of the painter's or through a renderer.
// Null when SDL cannot make one.
SDL_Surface* maskOf(const Coverage& coverage);

}  // namespace backend
