#include "engine/damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

// Damage is kept on a grid of tiles: a frame's few changed places become a few rects, however
// many commands changed in each.
constexpr int tile = 32;
// Past this share of the surface, drawing it all is as cheap as drawing its pieces.
constexpr double mostOfTheSurface = 0.6;

bool empty(const PixelRect& rect) { return rect.w <= 0 || rect.h <= 0; }

PixelRect grown(const PixelRect& rect, int by) {
  return {rect.x - by, rect.y - by, rect.w + 2 * by, rect.h + 2 * by};
}

// Whole pixels around a box of fractional ones, grown by `by`, within a range that ints hold.
PixelRect box(float left, float top, float right, float bottom, float by) {
  constexpr float far = 1e8f;
  auto held = [far](float value) { return std::clamp(value, -far, far); };
  if (std::isnan(left + top + right + bottom + by)) return {};
  int x = static_cast<int>(std::floor(held(left - by))),
      y = static_cast<int>(std::floor(held(top - by)));
  return {x, y, static_cast<int>(std::ceil(held(right + by))) - x + 1,
          static_cast<int>(std::ceil(held(bottom + by))) - y + 1};
}

class Hasher {
 public:
  template <class T>
  void add(const T& value) {
    hash_ ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ull + (hash_ << 6) + (hash_ >> 2);
  }
  void add(const PixelRect& rect) {
    add(rect.x);
    add(rect.y);
    add(rect.w);
    add(rect.h);
  }
  void add(const Color& color) {
    add(static_cast<unsigned>(color.r) << 24 | color.g << 16 | color.b << 8 | color.a);
  }
  void add(const DrawFill& fill) {
    add(fill.to);
    add(fill.color);
  }
  void add(const DrawClip& clip) { add(clip.to.has_value()); }
  void add(const DrawPicture& picture) {
    add(std::string_view(picture.path));
    add(std::string_view(picture.svg));
    add(picture.to);
    add(picture.madeWidth);
    add(picture.madeHeight);
    add(picture.tint);
    add(picture.rotation);
  }
  void add(const DrawText& text) {
    add(std::string_view(text.text));
    add(text.x);
    add(text.y);
    add(text.pixels);
    add(text.stretch);
    add(text.color);
  }
  void add(const DrawLine& line) {
    for (const PixelPoint& point : line.points) {
      add(point.x);
      add(point.y);
    }
    add(line.thickness);
    add(line.color);
    add(line.dash);
    add(line.gap);
  }
  void add(const DrawDisc& disc) {
    add(disc.centre.x);
    add(disc.centre.y);
    add(disc.radius);
    add(disc.color);
  }
  std::size_t value() const { return hash_; }

 private:
  std::size_t hash_ = 0;
};

// A command as the frame draws it: under the clip of the commands before it.
struct Entry {
  const DrawCommand* command;
  std::optional<PixelRect> clip;
  PixelRect extent;  // what it touches inside its clip and the surface
  std::size_t hash;

  bool sameAs(const Entry& other) const {
    return hash == other.hash && clip == other.clip && *command == *other.command;
  }
};

std::vector<Entry> entriesOf(const std::vector<DrawCommand>& commands, PixelRect surface) {
  std::vector<Entry> entries;
  entries.reserve(commands.size());
  std::optional<PixelRect> clip;
  for (const DrawCommand& command : commands) {
    if (const DrawClip* limit = std::get_if<DrawClip>(&command)) {
      clip = limit->to;
      continue;
    }
    std::optional<PixelRect> touched = overlap(extentOf(command), surface);
    if (touched && clip) touched = overlap(*touched, *clip);
    if (!touched) continue;  // it draws nothing
    Hasher hasher;
    std::visit([&](const auto& each) { hasher.add(each); }, command);
    if (clip) hasher.add(*clip);
    entries.push_back({&command, clip, *touched, hasher.value()});
  }
  return entries;
}

// The positions in `sequence` that a longest increasing run through it (not necessarily
// contiguous) keeps.
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& sequence) {
  std::vector<std::size_t> tails;  // positions in `sequence` ending the best run of each length
  std::vector<std::size_t> previous(sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    auto at = std::lower_bound(
        tails.begin(), tails.end(), sequence[i],
        [&](std::size_t position, std::size_t value) { return sequence[position] < value; });
    previous[i] = at == tails.begin() ? i : *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<bool> kept(sequence.size(), false);
  if (tails.empty()) return kept;
  for (std::size_t i = tails.back();; i = previous[i]) {
    kept[i] = true;
    if (previous[i] == i) break;
  }
  return kept;
}

class TileGrid {
 public:
  explicit TileGrid(PixelRect surface)
      : surface_(surface),
        columns_((surface.w + tile - 1) / tile),
        rows_((surface.h + tile - 1) / tile),
        marked_(static_cast<std::size_t>(columns_ * rows_), false) {}

  // Marks the tiles of `rect`, but for those wholly inside one of `hidden`.
  void mark(const PixelRect& rect, const std::vector<PixelRect>& hidden = {}) {
    std::optional<PixelRect> inside = overlap(rect, surface_);
    if (!inside) return;
    int left = (inside->x - surface_.x) / tile,
        right = (inside->x + inside->w - 1 - surface_.x) / tile;
    int top = (inside->y - surface_.y) / tile,
        bottom = (inside->y + inside->h - 1 - surface_.y) / tile;
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) {
        auto index = static_cast<std::size_t>(row * columns_ + column);
        if (marked_[index] || covered(row, column, hidden)) continue;
        ++count_;
        marked_[index] = true;
      }
  }

  bool mostly() const { return count_ >= mostOfTheSurface * static_cast<double>(marked_.size()); }

  // The marked tiles as rects: runs along each row, joined with the same run of the row above.
  std::vector<PixelRect> rects() const {
    std::vector<PixelRect> result;
    std::vector<std::size_t> open;  // rects ending on the row above, by position in `result`
    for (int row = 0; row < rows_; ++row) {
      std::vector<std::size_t> ending;
      for (int column = 0; column < columns_;) {
        if (!marked(row, column)) {
          ++column;
          continue;
        }
        int start = column;
        while (column < columns_ && marked(row, column)) ++column;
        PixelRect run = clipped(
            {surface_.x + start * tile, surface_.y + row * tile, (column - start) * tile, tile});
        auto above = std::find_if(open.begin(), open.end(), [&](std::size_t index) {
          return result[index].x == run.x && result[index].w == run.w;
        });
        if (above != open.end()) {
          result[*above].h = run.y + run.h - result[*above].y;
          ending.push_back(*above);
        } else {
          result.push_back(run);
          ending.push_back(result.size() - 1);
        }
      }
      open = std::move(ending);
    }
    return result;
  }

 private:
  bool covered(int row, int column, const std::vector<PixelRect>& hidden) const {
    if (hidden.empty()) return false;
    PixelRect cell = clipped({surface_.x + column * tile, surface_.y + row * tile, tile, tile});
    return std::any_of(hidden.begin(), hidden.end(), [&](const PixelRect& over) {
      return cell.x >= over.x && cell.y >= over.y && cell.x + cell.w <= over.x + over.w &&
             cell.y + cell.h <= over.y + over.h;
    });
  }
  bool marked(int row, int column) const {
    return marked_[static_cast<std::size_t>(row * columns_ + column)];
  }
  PixelRect clipped(const PixelRect& rect) const { return overlap(rect, surface_).value_or(rect); }

  PixelRect surface_;
  int columns_, rows_;
  std::vector<bool> marked_;
  std::size_t count_ = 0;
};

// A command kept from the frame before, in order, whose cover may hide what is drawn before it.
struct Occluder {
  std::size_t now, old;  // its places in the two frames
  const Entry* entry;
  std::optional<PixelRect> cover;  // found when first needed: a backend may have to look
};

// The covers hiding parts of `extent`, of the occluders drawn after a command (`later` says
// which).
template <class Later>
std::vector<PixelRect> coversOver(std::vector<Occluder>& occluders, const PixelRect& extent,
                                  const PictureCover& pictureCover, Later later) {
  std::vector<PixelRect> covers;
  for (Occluder& occluder : occluders) {
    if (!later(occluder) || !overlap(occluder.entry->extent, extent)) continue;
    if (!occluder.cover)
      occluder.cover =
          overlap(coverOf(*occluder.entry->command, pictureCover), occluder.entry->extent)
              .value_or(PixelRect{});
    if (overlap(*occluder.cover, extent)) covers.push_back(*occluder.cover);
  }
  return covers;
}

std::int64_t areaOf(const PixelRect& rect) { return std::int64_t{rect.w} * rect.h; }

PixelRect boxAround(const PixelRect& a, const PixelRect& b) {
  int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.x + a.w, b.x + b.w) - left, std::max(a.y + a.h, b.y + b.h) - top};
}

}  // namespace

Damage merged(const Damage& damage, PixelRect surface, std::int64_t pixelsPerRect) {
  if (damage.whole || damage.rects.size() < 2) return damage;
  std::vector<PixelRect> rects = damage.rects;
  // The pair that saves the most, merged, until no pair saves anything.
  for (;;) {
    std::int64_t best = 0;
    std::size_t first = 0, second = 0;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        std::int64_t saving = areaOf(rects[i]) + areaOf(rects[j]) + pixelsPerRect -
                              areaOf(boxAround(rects[i], rects[j]));
        if (saving > best) {
          best = saving;
          first = i;
          second = j;
        }
      }
    if (best <= 0) break;
    rects[first] = boxAround(rects[first], rects[second]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(second));
  }
  std::int64_t total = 0;
  for (const PixelRect& rect : rects) total += areaOf(overlap(rect, surface).value_or(PixelRect{}));
  if (static_cast<double>(total) >= mostOfTheSurface * static_cast<double>(areaOf(surface)))
    return Damage{.whole = true, .rects = {}};
  return Damage{.whole = false, .rects = std::move(rects)};
}

bool coveredBy(const PixelRect& rect, const std::vector<PixelRect>& covers) {
  return uncovered(rect, covers).empty();
}

std::vector<PixelRect> uncovered(const PixelRect& rect, const std::vector<PixelRect>& covers) {
  if (empty(rect)) return {};
  // What is left of the rect, cut by one cover after another into the parts outside it.
  std::vector<PixelRect> left{rect}, next;
  for (const PixelRect& cover : covers) {
    next.clear();
    for (const PixelRect& part : left) {
      std::optional<PixelRect> inside = overlap(part, cover);
      if (!inside) {
        next.push_back(part);
        continue;
      }
      auto keep = [&](PixelRect piece) {
        if (!empty(piece)) next.push_back(piece);
      };
      keep({part.x, part.y, part.w, inside->y - part.y});
      keep({part.x, inside->y + inside->h, part.w, part.y + part.h - inside->y - inside->h});
      keep({part.x, inside->y, inside->x - part.x, inside->h});
      keep({inside->x + inside->w, inside->y, part.x + part.w - inside->x - inside->w, inside->h});
    }
    std::swap(left, next);
    if (left.empty()) break;
  }
  return left;
}

PixelRect pictureCover(const DrawPicture& picture, PixelRect opaque, int width, int height) {
  if (picture.rotation != 0 || picture.tint.a != 255) return {};
  if (empty(opaque) || width <= 0 || height <= 0) return {};
  if (picture.flipX) opaque.x = width - opaque.x - opaque.w;
  if (picture.flipY) opaque.y = height - opaque.y - opaque.h;
  // From the raster's pixels to the target's, rounded inwards, and a pixel less on each side
  // where it is stretched: a stretched edge pixel mixes with its neighbour.
  auto inwards = [](int at, int span, int from, int to, bool start) {
    long scaled = static_cast<long>(at) * to;
    int pixel = static_cast<int>(start ? (scaled + from - 1) / from : scaled / from);
    if (from != to) pixel += start ? 1 : -1;
    return std::clamp(pixel, 0, span);
  };
  const PixelRect& to = picture.to;
  int left = inwards(opaque.x, to.w, width, to.w, true);
  int right = inwards(opaque.x + opaque.w, to.w, width, to.w, false);
  int top = inwards(opaque.y, to.h, height, to.h, true);
  int bottom = inwards(opaque.y + opaque.h, to.h, height, to.h, false);
  if (right <= left || bottom <= top) return {};
  return {to.x + left, to.y + top, right - left, bottom - top};
}

PixelRect coverOf(const DrawCommand& command, const PictureCover& pictureCover) {
  if (const DrawFill* fill = std::get_if<DrawFill>(&command))
    return fill->color.a == 255 ? fill->to : PixelRect{};
  if (const DrawPicture* picture = std::get_if<DrawPicture>(&command))
    return pictureCover ? pictureCover(*picture) : PixelRect{};
  return {};
}

std::optional<PixelRect> overlap(const PixelRect& a, const PixelRect& b) {
  if (empty(a) || empty(b)) return std::nullopt;
  int left = std::max(a.x, b.x), right = std::min(a.x + a.w, b.x + b.w);
  int top = std::max(a.y, b.y), bottom = std::min(a.y + a.h, b.y + b.h);
  if (right <= left || bottom <= top) return std::nullopt;
  return PixelRect{left, top, right - left, bottom - top};
}

PixelRect extentOf(const DrawCommand& command) {
  if (const DrawFill* fill = std::get_if<DrawFill>(&command)) return fill->to;
  if (const DrawPicture* picture = std::get_if<DrawPicture>(&command)) {
    if (picture->rotation == 0) return grown(picture->to, 1);
    // The box of the rect turned about its centre.
    float radians = picture->rotation * std::numbers::pi_v<float> / 180;
    float c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    float w = static_cast<float>(picture->to.w), h = static_cast<float>(picture->to.h);
    float across = w * c + h * s, down = w * s + h * c;
    float x = static_cast<float>(picture->to.x) + w / 2,
          y = static_cast<float>(picture->to.y) + h / 2;
    int left = static_cast<int>(std::floor(x - across / 2)) - 2;
    int top = static_cast<int>(std::floor(y - down / 2)) - 2;
    return {left, top, static_cast<int>(std::ceil(across)) + 5,
            static_cast<int>(std::ceil(down)) + 5};
  }
  if (const DrawText* text = std::get_if<DrawText>(&command)) {
    // Letters reach past their advance and their letter box by a fraction of their size.
    float pad = static_cast<float>(text->pixels) * text->stretch / 3 + 2;
    int left = static_cast<int>(std::floor(text->x - pad));
    int top = static_cast<int>(std::floor(text->y - pad));
    return {left, top, static_cast<int>(std::ceil(text->width + 2 * pad)) + 1,
            static_cast<int>(std::ceil(text->height + 2 * pad)) + 1};
  }
  if (const DrawLine* line = std::get_if<DrawLine>(&command)) {
    if (line->points.empty()) return {};
    float left = line->points.front().x, right = left;
    float top = line->points.front().y, bottom = top;
    for (const PixelPoint& point : line->points) {
      left = std::min(left, point.x);
      right = std::max(right, point.x);
      top = std::min(top, point.y);
      bottom = std::max(bottom, point.y);
    }
    // Half the thickness each way, and the soft edge beyond it.
    return box(left, top, right, bottom, line->thickness / 2 + 1);
  }
  if (const DrawDisc* disc = std::get_if<DrawDisc>(&command)) {
    const PixelPoint& c = disc->centre;
    return box(c.x, c.y, c.x, c.y, disc->radius + 1);
  }
  return {};
}

Hidden hiddenByCovers(const std::vector<DrawCommand>& commands, PixelRect target,
                      const PictureCover& pictureCover) {
  Hidden found;
  found.hidden.assign(commands.size(), false);
  std::vector<std::optional<PixelRect>> clips(commands.size());
  std::optional<PixelRect> clip;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (const auto* limit = std::get_if<DrawClip>(&commands[i])) clip = limit->to;
    clips[i] = clip;
  }
  auto inside = [&](const PixelRect& rect, std::size_t i) {
    std::optional<PixelRect> seen = overlap(rect, target);
    if (seen && clips[i]) seen = overlap(*seen, *clips[i]);
    return seen.value_or(PixelRect{});
  };
  // A few large covers hide all that can be hidden: a backdrop, a panel, a card. The largest
  // are kept: a scene's many small opaque pictures drawn over its backdrop must not crowd out
  // the backdrop's tiles, which hide the fills of the whole canvas drawn before them.
  constexpr std::size_t mostCovers = 8;
  auto area = [](const PixelRect& rect) { return std::int64_t{rect.w} * rect.h; };
  auto smaller = [&](const PixelRect& a, const PixelRect& b) { return area(a) < area(b); };
  std::vector<PixelRect> covers;
  for (std::size_t i = commands.size(); i-- > 0;) {
    if (std::holds_alternative<DrawClip>(commands[i])) continue;
    PixelRect drawn = inside(extentOf(commands[i]), i);
    if (empty(drawn)) continue;
    std::vector<PixelRect> seen = uncovered(drawn, covers);
    if (seen.empty()) {
      found.hidden[i] = true;
      continue;
    }
    // Only a large command is worth drawing in parts.
    constexpr std::size_t mostParts = 16;
    constexpr std::int64_t large = 64 * 64;
    if (area(drawn) >= large && !(seen.size() == 1 && seen.front() == drawn) &&
        seen.size() <= mostParts)
      found.partlySeen.emplace_back(i, std::move(seen));
    // Once the covers are all taken, only a larger picture is looked up to replace one.
    if (covers.size() == mostCovers &&
        area(drawn) <= area(*std::min_element(covers.begin(), covers.end(), smaller)))
      continue;
    PixelRect opaque = inside(coverOf(commands[i], pictureCover), i);
    if (empty(opaque)) continue;
    if (covers.size() < mostCovers) {
      covers.push_back(opaque);
      continue;
    }
    auto smallest = std::min_element(covers.begin(), covers.end(), smaller);
    if (area(*smallest) < area(opaque)) *smallest = opaque;
  }
  return found;
}

Damage damageBetween(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                     PixelRect surface, const PictureCover& pictureCover) {
  std::vector<Entry> old = entriesOf(before, surface), now = entriesOf(after, surface);
  std::unordered_multimap<std::size_t, std::size_t> unmatched;
  unmatched.reserve(old.size());
  for (std::size_t i = 0; i < old.size(); ++i) unmatched.emplace(old[i].hash, i);

  std::vector<std::size_t> matchedOld, matchedNow;
  std::vector<std::size_t> added;
  for (std::size_t i = 0; i < now.size(); ++i) {
    auto [first, last] = unmatched.equal_range(now[i].hash);
    auto found = std::find_if(first, last,
                              [&](const auto& item) { return old[item.second].sameAs(now[i]); });
    if (found == last) {
      added.push_back(i);
      continue;
    }
    matchedOld.push_back(found->second);
    matchedNow.push_back(i);
    unmatched.erase(found);
  }
  // A command drawn in another order among the others may now cover what covered it.
  std::vector<bool> inOrder = longestIncreasing(matchedOld);
  std::vector<Occluder> occluders;
  for (std::size_t k = 0; k < matchedNow.size(); ++k)
    if (inOrder[k]) occluders.push_back({matchedNow[k], matchedOld[k], &now[matchedNow[k]], {}});

  TileGrid grid(surface);
  auto mark = [&](const PixelRect& extent, auto later) {
    grid.mark(extent, coversOver(occluders, extent, pictureCover, later));
  };
  for (std::size_t i : added)
    mark(now[i].extent, [i](const Occluder& over) { return over.now > i; });
  for (const auto& item : unmatched) {
    std::size_t index = item.second;
    mark(old[index].extent, [index](const Occluder& over) { return over.old > index; });
  }
  for (std::size_t k = 0; k < matchedNow.size(); ++k) {
    if (inOrder[k]) continue;
    std::size_t i = matchedNow[k], was = matchedOld[k];
    mark(now[i].extent, [i, was](const Occluder& over) { return over.now > i && over.old > was; });
  }

  Damage damage;
  if (grid.mostly())
    damage.whole = true;
  else
    damage.rects = grid.rects();
  return damage;
}

}  // namespace engine
