#include "backend/surface_blend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

bool eightBitChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         (format.Amask == 0 || format.Aloss == 0);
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

bool blendCoverage(SDL_Surface& surface, SDL_Rect clip, const SDL_Surface& coverage, SDL_Point at,
                   engine::Color colour) {
  if (colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255) return false;
  if (!eightBitChannels(*surface.format) || !eightBitChannels(*coverage.format) ||
      coverage.format->Amask == 0)
    return false;
  SDL_Rect placed{at.x, at.y, coverage.w, coverage.h};
  SDL_Rect bounds{0, 0, surface.w, surface.h};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&placed, &bounds, &inside) || !SDL_IntersectRect(&inside, &clip, &inside))
    return true;
  // SDL's arithmetic for a tinted copy, each product rounded down: the mask's alpha times the
  // colour's, the colour times that alpha where it is below 255, and what was there times the
  // rest. Per level of coverage: that alpha and the colour so weighed, as a pixel.
  auto times = [](unsigned a, unsigned b) { return a * b / 255; };
  std::array<std::uint8_t, 256> alphaOf;
  std::array<std::uint32_t, 256> inkOf;
  for (unsigned level = 0; level < 256; ++level) {
    unsigned alpha = times(level, colour.a);
    auto weighed = [&](unsigned channel) {
      return static_cast<std::uint8_t>(alpha < 255 ? times(channel, alpha) : channel);
    };
    alphaOf[level] = static_cast<std::uint8_t>(alpha);
    inkOf[level] = SDL_MapRGBA(surface.format, weighed(colour.r), weighed(colour.g),
                               weighed(colour.b), static_cast<std::uint8_t>(alpha));
  }
  const SDL_PixelFormat& format = *surface.format;
  const std::uint32_t channels = format.Rmask | format.Gmask | format.Bmask | format.Amask;
  const unsigned levelShift = coverage.format->Ashift;
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch) +
                inside.x;
    const auto* mask =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(coverage.pixels) +
                                               (y - at.y) * coverage.pitch) +
        (inside.x - at.x);
    for (int x = 0; x < inside.w; ++x) {
      unsigned level = (mask[x] >> levelShift) & 0xFFu;
      if (level == 0) continue;
      row[x] = (kept(row[x], 255u - alphaOf[level]) & channels) + inkOf[level];
    }
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

bool copyPixels(SDL_Surface& surface, SDL_Rect clip, const void* pixels, int pitch, SDL_Rect part,
                SDL_Point at) {
  const SDL_PixelFormat& format = *surface.format;
  if (format.BytesPerPixel != 4 || format.Rmask != 0x00FF0000u || format.Gmask != 0x0000FF00u ||
      format.Bmask != 0x000000FFu)
    return false;
  SDL_Rect placed{at.x, at.y, part.w, part.h};
  SDL_Rect bounds{0, 0, surface.w, surface.h};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&placed, &bounds, &inside) || !SDL_IntersectRect(&inside, &clip, &inside))
    return true;
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  const auto* from = static_cast<const std::uint8_t*>(pixels) +
                     static_cast<std::ptrdiff_t>(part.y + inside.y - at.y) * pitch +
                     (part.x + inside.x - at.x) * 4;
  auto* onto = static_cast<std::uint8_t*>(surface.pixels) +
               static_cast<std::ptrdiff_t>(inside.y) * surface.pitch + inside.x * 4;
  for (int y = 0; y < inside.h; ++y)
    std::memcpy(onto + static_cast<std::ptrdiff_t>(y) * surface.pitch,
                from + static_cast<std::ptrdiff_t>(y) * pitch,
                static_cast<std::size_t>(inside.w) * 4);
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

}  // namespace backend
