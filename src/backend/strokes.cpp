/*
 * Rasterises lines and discs into a grid of coverage levels, then lays that grid on a surface or
 * copies it into a mask. Both shapes come down to the distance from a pixel's centre to a point or
 * segment, softened at the edge and stored through cover. Lines are cut into segments with round
 * ends, so joins need no work of their own. blendCoverage visits just the covered span of each
 * row, while maskOf reads the whole area.
 */
#include "backend/strokes.h"

#include <algorithm>
#include <cmath>

#include "backend/surface_blend.h"

namespace backend {
namespace {

// A pixel's coverage by a shape whose edge lies `inside` pixels beyond its centre (negative:
// the centre is outside): the edge softened over one pixel.
float soft(float inside) { return std::clamp(inside + 0.5f, 0.0f, 1.0f); }

}  // namespace

// Negative sizes allocate nothing. Each row starts with first at the width and last at -1, which
// reads as empty and lets the first covered column replace both through min and max.
Coverage::Coverage(SDL_Rect area)
    : area_(area),
      levels_(static_cast<std::size_t>(std::max(area.w, 0)) *
                  static_cast<std::size_t>(std::max(area.h, 0)),
              0),
      rows_(static_cast<std::size_t>(std::max(area.h, 0)), Row{std::max(area.w, 0), -1}) {}

std::uint8_t Coverage::at(int x, int y) const {
  if (x < area_.x || y < area_.y || x >= area_.x + area_.w || y >= area_.y + area_.h) return 0;
  return levels_[static_cast<std::size_t>((y - area_.y) * area_.w + (x - area_.x))];
}

std::span<const std::uint8_t> Coverage::covered(int y) const {
  if (y < area_.y || y >= area_.y + area_.h) return {};
  const Row& row = rows_[static_cast<std::size_t>(y - area_.y)];
  if (row.first > row.last) return {};
  return std::span(levels_).subspan(static_cast<std::size_t>((y - area_.y) * area_.w + row.first),
                                    static_cast<std::size_t>(row.last - row.first + 1));
}

void Coverage::line(const engine::DrawLine& line) {
  float radius = std::max(line.thickness, 1.0f) / 2;
  const std::vector<engine::PixelPoint>& points = line.points;
  // A lone point becomes a dot here, as the loops below start from the second point and would draw
  // nothing.
  if (points.size() == 1) segment(points[0], points[0], radius);
  if (line.dash <= 0 || line.gap <= 0) {
    for (std::size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i], radius);
    return;
  }
  // Along the line, from its first point: dash, gap, dash, …, whatever its bends.
  float dash = std::max(line.dash, 1.0f), gap = std::max(line.gap, 1.0f);
  // This state outlives each segment, which carries the pattern round bends. With dash 6, gap 4
  // and segments of 8 and 10, the first draws 0 to 6 and spends 2 of the gap; the second skips the
  // remaining 2, draws 2 to 8 and ends inside the next gap.
  bool drawing = true;
  float left = dash;  // of the present dash or gap
  for (std::size_t i = 1; i < points.size(); ++i) {
    engine::PixelPoint from = points[i - 1], to = points[i];
    float length = std::hypot(to.x - from.x, to.y - from.y);
    float done = 0;
    while (done < length) {
      float piece = std::min(left, length - done);
      auto point = [&](float at) {
        float t = length > 0 ? at / length : 0;
        return engine::PixelPoint{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      };
      if (drawing) segment(point(done), point(done + piece), radius);
      done += piece;
      left -= piece;
      if (left <= 0) {
        drawing = !drawing;
        left = drawing ? dash : gap;
      }
    }
  }
}

void Coverage::disc(engine::PixelPoint centre, float radius) {
  // The extra pixel leaves room for the soft edge, and the limits keep x and y within the area,
  // which cover does not check.
  int top = std::max(area_.y, static_cast<int>(std::floor(centre.y - radius - 1)));
  int bottom = std::min(area_.y + area_.h - 1, static_cast<int>(std::ceil(centre.y + radius + 1)));
  int left = std::max(area_.x, static_cast<int>(std::floor(centre.x - radius - 1)));
  int right = std::min(area_.x + area_.w - 1, static_cast<int>(std::ceil(centre.x + radius + 1)));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      float dx = static_cast<float>(x) + 0.5f - centre.x,
            dy = static_cast<float>(y) + 0.5f - centre.y;
      // A pixel whose centre is 2.25 from the centre of a disc of radius 2 lies -0.25 inside, so
      // its coverage is 0.25 and its level 64.
      cover(x, y, soft(radius - std::sqrt(dx * dx + dy * dy)));
    }
}

void Coverage::segment(engine::PixelPoint a, engine::PixelPoint b, float radius) {
  float reach = radius + 1;
  float dx = b.x - a.x, dy = b.y - a.y;
  float length = std::hypot(dx, dy);
  // Coinciding points have no direction, so any unit vector serves: `along` is then clamped to 0
  // and the segment becomes a disc around a.
  float ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
  int top = std::max(area_.y, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
  int bottom =
      std::min(area_.y + area_.h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
  float leftmost = std::min(a.x, b.x) - reach, rightmost = std::max(a.x, b.x) + reach;
  for (int y = top; y <= bottom; ++y) {
    float cy = static_cast<float>(y) + 0.5f;
    // On this row the line's band lies between two crossings; a level line's band is the row.
    float from = leftmost, to = rightmost;
    // The band's half-width along a row is its reach divided by the slope's sine: a reach of 3
    // with uy at 0.6 gives 5 pixels either side of the middle. Nearly level lines skip this, as
    // the division would blow up.
    if (std::abs(uy) > 1e-3f) {
      float middle = a.x + (cy - a.y) * ux / uy, half = reach / std::abs(uy);
      from = std::max(from, middle - half);
      to = std::min(to, middle + half);
    }
    int left = std::max(area_.x, static_cast<int>(std::floor(from)));
    int right = std::min(area_.x + area_.w - 1, static_cast<int>(std::ceil(to)));
    for (int x = left; x <= right; ++x) {
      float px = static_cast<float>(x) + 0.5f - a.x, py = cy - a.y;
      // Clamping to the segment measures pixels beyond an end from that end point, which is what
      // rounds the ends.
      float along = std::clamp(px * ux + py * uy, 0.0f, length);
      float ox = px - along * ux, oy = py - along * uy;
      cover(x, y, soft(radius - std::sqrt(ox * ox + oy * oy)));
    }
  }
}

bool blendCoverage(SDL_Surface& surface, SDL_Rect clip, const Coverage& coverage,
                   engine::Color colour) {
  if (!TintedInk::tints(colour) || !TintedInk::drawsOn(*surface.format)) return false;
  SDL_Rect bounds{0, 0, surface.w, surface.h}, inside;
  // Nothing to draw still counts as success; false is kept for a colour or surface that this
  // cannot handle.
  if (!SDL_IntersectRect(&coverage.area(), &bounds, &inside) ||
      !SDL_IntersectRect(&inside, &clip, &inside))
    return true;
  const TintedInk ink(*surface.format, colour);
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    std::span<const std::uint8_t> levels = coverage.covered(y);
    // coveredFrom does not check its row, so y has to stay within the coverage's area, as `inside`
    // ensures. On an empty row it gives the area's right edge, and the row is skipped below.
    int from = coverage.coveredFrom(y);
    int left = std::max(from, inside.x);
    int right = std::min(from + static_cast<int>(levels.size()), inside.x + inside.w);
    if (left >= right) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch);
    // The levels begin at `from`, not at `left`: if coverage starts at 10 and the clip at 12, the
    // first two levels are passed over.
    ink.blend(row + left, levels.data() + (left - from), 1, right - left);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

// The caller owns the surface returned. Its pixels are white even where uncovered, with just the
// alpha varying: level 128 becomes 0x80FFFFFF and level 0 becomes 0x00FFFFFF.
SDL_Surface* maskOf(const Coverage& coverage) {
  const SDL_Rect& area = coverage.area();
  SDL_Surface* mask =
      SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!mask) return nullptr;
  for (int y = 0; y < area.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(mask->pixels) +
                                                 y * mask->pitch);
    for (int x = 0; x < area.w; ++x)
      row[x] = std::uint32_t{coverage.at(area.x + x, area.y + y)} << 24 | 0xFFFFFFu;
  }
  return mask;
}

}  // namespace backend
