#include "backend/surface_blend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backend {
namespace {

// x * rest / 255 rounded down is (x * weight) >> 16 for every byte x and every rest below 255:
// a multiply that keeps the high half, in place of the division.
unsigned weightOf(unsigned rest) { return rest * 257 + 1; }

void blendRow(std::uint32_t* row, int count, unsigned rest, std::uint32_t mapped) {
  const unsigned weight = weightOf(rest);
  int x = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel widened to 16 bits.
  const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i colour = _mm_set1_epi32(static_cast<int>(mapped));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= count; x += 4) {
    auto* at = reinterpret_cast<__m128i*>(row + x);
    __m128i pixels = _mm_loadu_si128(at);
    __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(pixels, zero), weights);
    __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(pixels, zero), weights);
    // Neither share reaches 256 in a channel, so their sum carries into none.
    _mm_storeu_si128(at, _mm_add_epi8(_mm_packus_epi16(low, high), colour));
  }
#endif
  for (; x < count; ++x) {
    std::uint32_t pixel = row[x], blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
      blended |= ((((pixel >> shift) & 0xFFu) * weight) >> 16) << shift;
    row[x] = blended + mapped;
  }
}

// The shares of two channels at once, each in its own 16 bits: `pair` holds bytes 0 and 2.
std::uint32_t sharesOfPair(std::uint32_t pair, unsigned rest) {
  std::uint32_t product = pair * rest;
  return ((product + 0x00010001u + ((product >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

std::uint32_t kept(std::uint32_t pixel, unsigned rest) {
  return sharesOfPair(pixel & 0x00FF00FFu, rest) | sharesOfPair((pixel >> 8) & 0x00FF00FFu, rest)
                                                       << 8;
}

// x / 255 rounded down, for x up to 255 × 255, without a division.
unsigned byFull(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// One pixel of blendPixels: the picture's alpha times `alpha`, its colour weighed by that and
// what was there by the rest, each product rounded down, as SDL's modulating blitter does.
std::uint32_t blendPixel(std::uint32_t over, std::uint32_t under, unsigned alpha) {
  unsigned shown = over >> 24;
  if (alpha < 255) shown = (shown * weightOf(alpha)) >> 16;
  std::uint32_t ink = shown << 24;
  for (int shift = 0; shift < 24; shift += 8)
    ink |= byFull(((over >> shift) & 0xFFu) * shown) << shift;
  return ink + kept(under, 255 - shown);
}

void blendPixelRow(std::uint32_t* row, const std::uint32_t* from, int count, unsigned alpha,
                   std::uint32_t channels) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i weights = _mm_set1_epi16(static_cast<short>(weightOf(alpha)));
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i mask = _mm_set1_epi32(static_cast<int>(channels));
  auto divide = [&](__m128i product) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, one), _mm_srli_epi16(product, 8)),
                          8);
  };
  // Two pixels, each channel in 16 bits.
  auto blendTwo = [&](__m128i over, __m128i under) {
    __m128i shown = _mm_shufflehi_epi16(_mm_shufflelo_epi16(over, 0xFF), 0xFF);
    if (alpha < 255) shown = _mm_mulhi_epu16(shown, weights);
    __m128i ink = divide(_mm_mullo_epi16(over, shown));
    ink = _mm_or_si128(_mm_and_si128(colourLanes, ink), _mm_andnot_si128(colourLanes, shown));
    return _mm_add_epi16(ink, divide(_mm_mullo_epi16(under, _mm_sub_epi16(full, shown))));
  };
  for (; x + 4 <= count; x += 4) {
    __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    auto* at = reinterpret_cast<__m128i*>(row + x);
    __m128i under = _mm_loadu_si128(at);
    __m128i low = blendTwo(_mm_unpacklo_epi8(over, zero), _mm_unpacklo_epi8(under, zero));
    __m128i high = blendTwo(_mm_unpackhi_epi8(over, zero), _mm_unpackhi_epi8(under, zero));
    _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(low, high), mask));
  }
#endif
  for (; x < count; ++x) row[x] = blendPixel(from[x], row[x], alpha) & channels;
}

bool eightBitChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         (format.Amask == 0 || format.Aloss == 0);
}

bool argbChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
         format.Bmask == 0x000000FFu;
}

// Where `part` of a picture placed at `at` lands on the surface within `clip`; false where it
// lands nowhere.
bool placeOf(const SDL_Surface& surface, SDL_Rect clip, SDL_Rect part, SDL_Point at,
             SDL_Rect& inside) {
  SDL_Rect placed{at.x, at.y, part.w, part.h};
  SDL_Rect bounds{0, 0, surface.w, surface.h};
  return SDL_IntersectRect(&placed, &bounds, &inside) && SDL_IntersectRect(&inside, &clip, &inside);
}

// Of a picture `from` pixels across stretched over `span`, the pixel nearest the centre of the
// target's pixel `offset` from the edge, stepped in 16.16 fixed point as SDL's blitters step
// it, and always from the picture's edge: a picture drawn tile by tile shows no seams.
int nearest(int offset, int span, int from) {
  std::uint64_t step = (static_cast<std::uint64_t>(from) << 16) / static_cast<unsigned>(span);
  return static_cast<int>((step / 2 + step * static_cast<unsigned>(offset)) >> 16);
}

// Where a picture of `size` pixels stretched over `to` lands on the surface within `clip`, and
// the picture's column under each of its columns; false where it lands nowhere.
bool placeStretched(const SDL_Surface& surface, SDL_Rect clip, SDL_Point size, SDL_Rect to,
                    SDL_Rect& inside, std::vector<int>& columns) {
  if (size.x <= 0 || size.y <= 0 ||
      !placeOf(surface, clip, {0, 0, to.w, to.h}, {to.x, to.y}, inside))
    return false;
  columns.resize(static_cast<std::size_t>(inside.w));
  for (int x = 0; x < inside.w; ++x) columns[x] = nearest(inside.x - to.x + x, to.w, size.x);
  return true;
}

// Whether a mask of coverage can be laid in the colour on the surface (see blendCoverage).
bool laysCoverage(const SDL_Surface& surface, const SDL_Surface& coverage, engine::Color colour) {
  return TintedInk::tints(colour) && TintedInk::drawsOn(*surface.format) &&
         eightBitChannels(*coverage.format) && coverage.format->Amask != 0;
}

// The byte of a mask's pixel that holds its level: its alpha.
int levelByteOf(const SDL_Surface& coverage) {
  return SDL_BYTEORDER == SDL_LIL_ENDIAN ? coverage.format->Ashift / 8
                                         : 3 - coverage.format->Ashift / 8;
}

}  // namespace

bool blendFill(SDL_Surface& surface, SDL_Rect area, engine::Color colour) {
  if (surface.format->BytesPerPixel != 4) return false;
  SDL_Rect bounds{0, 0, surface.w, surface.h};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&area, &bounds, &inside) || colour.a == 0) return true;
  // SDL's own arithmetic, so that the pixels are those its renderer would make: the colour
  // weighed by its alpha and what was there by the rest, each share rounded down; the alpha
  // channel, where there is one, gains the colour's alpha.
  auto times = [](unsigned a, unsigned b) { return a * b / 255; };
  const unsigned alpha = colour.a;
  std::uint32_t mapped = SDL_MapRGBA(
      surface.format, static_cast<std::uint8_t>(times(colour.r, alpha)),
      static_cast<std::uint8_t>(times(colour.g, alpha)),
      static_cast<std::uint8_t>(times(colour.b, alpha)), static_cast<std::uint8_t>(alpha));
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch) +
                inside.x;
    blendRow(row, inside.w, 255 - alpha, mapped);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

bool TintedInk::tints(engine::Color colour) {
  return !(colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255);
}

bool TintedInk::drawsOn(const SDL_PixelFormat& format) { return eightBitChannels(format); }

TintedInk::TintedInk(const SDL_PixelFormat& format, engine::Color colour)
    : channels_(format.Rmask | format.Gmask | format.Bmask | format.Amask) {
  auto times = [](unsigned a, unsigned b) { return a * b / 255; };
  for (unsigned level = 0; level < 256; ++level) {
    unsigned alpha = times(level, colour.a);
    auto weighed = [&](unsigned channel) {
      return static_cast<std::uint8_t>(alpha < 255 ? times(channel, alpha) : channel);
    };
    alphaOf_[level] = static_cast<std::uint8_t>(alpha);
    inkOf_[level] = SDL_MapRGBA(&format, weighed(colour.r), weighed(colour.g), weighed(colour.b),
                                static_cast<std::uint8_t>(alpha));
  }
}

void TintedInk::blend(std::uint32_t* row, const std::uint8_t* levels, std::ptrdiff_t step,
                      int count) const {
  for (int x = 0; x < count; ++x, levels += step) {
    unsigned level = *levels;
    if (level == 0) continue;
    row[x] = (kept(row[x], 255u - alphaOf_[level]) & channels_) + inkOf_[level];
  }
}

bool blendCoverage(SDL_Surface& surface, SDL_Rect clip, const SDL_Surface& coverage, SDL_Point at,
                   engine::Color colour) {
  if (!laysCoverage(surface, coverage, colour)) return false;
  SDL_Rect inside;
  if (!placeOf(surface, clip, {0, 0, coverage.w, coverage.h}, at, inside)) return true;
  const TintedInk ink(*surface.format, colour);
  const int levelByte = levelByteOf(coverage);
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch) +
                inside.x;
    const auto* mask = static_cast<const std::uint8_t*>(coverage.pixels) +
                       (y - at.y) * coverage.pitch + (inside.x - at.x) * 4 + levelByte;
    ink.blend(row, mask, 4, inside.w);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

bool blendCoverageStretched(SDL_Surface& surface, SDL_Rect clip, const SDL_Surface& coverage,
                            SDL_Rect to, engine::Color colour) {
  if (to.w == coverage.w && to.h == coverage.h)
    return blendCoverage(surface, clip, coverage, SDL_Point{to.x, to.y}, colour);
  if (!laysCoverage(surface, coverage, colour)) return false;
  SDL_Rect inside;
  std::vector<int> columns;
  if (!placeStretched(surface, clip, {coverage.w, coverage.h}, to, inside, columns)) return true;
  const TintedInk ink(*surface.format, colour);
  const int levelByte = levelByteOf(coverage);
  std::vector<std::uint8_t> levels(columns.size());
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  for (int y = 0; y < inside.h; ++y) {
    const auto* mask = static_cast<const std::uint8_t*>(coverage.pixels) +
                       static_cast<std::ptrdiff_t>(nearest(inside.y - to.y + y, to.h, coverage.h)) *
                           coverage.pitch +
                       levelByte;
    for (std::size_t x = 0; x < columns.size(); ++x) levels[x] = mask[columns[x] * 4];
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 (inside.y + y) * surface.pitch) +
                inside.x;
    ink.blend(row, levels.data(), 1, inside.w);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

namespace {

// Each row of `part` of a picture's pixels placed at `at`, as it lands on the surface within
// `clip`: `row(onto, from, count)`.
template <class Row>
void placeRows(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
               SDL_Point at, Row row) {
  SDL_Rect inside;
  if (!placeOf(surface, clip, part, at, inside)) return;
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  const auto* from = static_cast<const std::uint8_t*>(pixels) +
                     static_cast<std::ptrdiff_t>(part.y + inside.y - at.y) * pitch +
                     (part.x + inside.x - at.x) * 4;
  auto* onto = static_cast<std::uint8_t*>(surface.pixels) +
               static_cast<std::ptrdiff_t>(inside.y) * surface.pitch + inside.x * 4;
  for (int y = 0; y < inside.h; ++y)
    row(reinterpret_cast<std::uint32_t*>(onto + static_cast<std::ptrdiff_t>(y) * surface.pitch),
        reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * pitch),
        inside.w);
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
}

}  // namespace

bool blendPixels(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
                 SDL_Point at, std::uint8_t alpha) {
  const SDL_PixelFormat& format = *surface.format;
  if (!argbChannels(format)) return false;
  const std::uint32_t channels = format.Rmask | format.Gmask | format.Bmask | format.Amask;
  placeRows(surface, clip, pixels, pitch, part, at,
            [&](std::uint32_t* onto, const std::uint32_t* from, int count) {
              blendPixelRow(onto, from, count, alpha, channels);
            });
  return true;
}

bool blendStretched(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch,
                    SDL_Point size, SDL_Rect to, std::uint8_t alpha) {
  const SDL_PixelFormat& format = *surface.format;
  if (!argbChannels(format)) return false;
  SDL_Rect inside;
  std::vector<int> columns;
  if (!placeStretched(surface, clip, size, to, inside, columns)) return true;
  std::vector<std::uint32_t> gathered(columns.size());
  const std::uint32_t channels = format.Rmask | format.Gmask | format.Bmask | format.Amask;
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  int gatheredRow = -1;
  for (int y = 0; y < inside.h; ++y) {
    int row = nearest(inside.y - to.y + y, to.h, size.y);
    if (row != gatheredRow) {
      const auto* from = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(row) * pitch);
      for (std::size_t x = 0; x < columns.size(); ++x) gathered[x] = from[columns[x]];
      gatheredRow = row;
    }
    auto* onto = static_cast<std::uint8_t*>(surface.pixels) +
                 static_cast<std::ptrdiff_t>(inside.y + y) * surface.pitch + inside.x * 4;
    blendPixelRow(reinterpret_cast<std::uint32_t*>(onto), gathered.data(), inside.w, alpha,
                  channels);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

bool copyPixels(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
                SDL_Point at) {
  if (!argbChannels(*surface.format)) return false;
  placeRows(surface, clip, pixels, pitch, part, at,
            [](std::uint32_t* onto, const std::uint32_t* from, int count) {
              std::memcpy(onto, from, static_cast<std::size_t>(count) * 4);
            });
  return true;
}

}  // namespace backend
