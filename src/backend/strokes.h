#pragma once

#include <SDL.h>

#include <vector>

#include "engine/draw_commands.h"

namespace backend {

// How much of each pixel of an area a shape covers, from 0 to 1: lines of any thickness with
// round ends and joins, and discs, their edges a pixel soft, so that they look smooth at any
// size. Shapes added to it join without seams: a pixel keeps the most that any of them covers.
class Coverage {
 public:
  explicit Coverage(SDL_Rect area);

  // The line as a DrawLine asks: dashed where it has a dash.
  void line(const engine::DrawLine& line);
  void disc(engine::PixelPoint centre, float radius);

  const SDL_Rect& area() const { return area_; }
  // At a pixel of the target; 0 outside the area.
  float at(int x, int y) const;

 private:
  void segment(engine::PixelPoint a, engine::PixelPoint b, float radius);
  void cover(int x, int y, float amount) {
    float& kept = covered_[static_cast<std::size_t>((y - area_.y) * area_.w + (x - area_.x))];
    if (amount > kept) kept = amount;
  }

  SDL_Rect area_;
  std::vector<float> covered_;
};

// Lays `colour` over a 32-bit surface where the coverage covers it, weighed by the coverage.
// False, drawing nothing, for a surface this cannot draw on.
bool blendCoverage(SDL_Surface& surface, const Coverage& coverage, engine::Color colour);

// The coverage as a picture of its own, the size of its area: `colour` with its alpha weighed by
// the coverage, for a renderer to lay over its target. Null when SDL cannot make one.
SDL_Surface* coverageSurface(const Coverage& coverage, engine::Color colour);

}  // namespace backend
