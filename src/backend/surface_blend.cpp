#include "backend/surface_blend.h"

#include <cstdint>
#include <cstring>

namespace backend {
namespace {

// Four pixels at a time, each channel widened to 16 bits, where a product of two bytes fits.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Lanes = std::uint16_t __attribute__((vector_size(32)));

// x * rest / 255, rounded down, exact for x * rest below 65536.
unsigned share(unsigned product) { return (product + 1 + (product >> 8)) >> 8; }

void blendRow(std::uint32_t* row, int count, unsigned rest, std::uint32_t mapped) {
  Bytes colour;
  for (int i = 0; i < 4; ++i) std::memcpy(reinterpret_cast<char*>(&colour) + 4 * i, &mapped, 4);
  const Lanes weight = Lanes{} + static_cast<std::uint16_t>(rest);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    Bytes pixels;
    std::memcpy(&pixels, row + x, sizeof pixels);
    Lanes product = __builtin_convertvector(pixels, Lanes) * weight;
    Lanes kept = (product + 1 + (product >> 8)) >> 8;
    // Neither share reaches 256 in a channel, so their sum carries into none.
    pixels = __builtin_convertvector(kept, Bytes) + colour;
    std::memcpy(row + x, &pixels, sizeof pixels);
  }
  for (; x < count; ++x) {
    std::uint32_t pixel = row[x], blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
      blended |= share(((pixel >> shift) & 0xFFu) * rest) << shift;
    row[x] = blended + mapped;
  }
}

}  // namespace

bool blendFill(SDL_Surface& surface, SDL_Rect area, engine::Color colour) {
  if (surface.format->BytesPerPixel != 4) return false;
  SDL_Rect bounds{0, 0, surface.w, surface.h};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&area, &bounds, &inside)) return true;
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

}  // namespace backend
