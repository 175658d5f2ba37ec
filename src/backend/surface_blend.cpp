#include "backend/surface_blend.h"

#include <cstdint>

namespace backend {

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
  // Two channels at a time in 16-bit lanes, where a share of 255 never spills into the next.
  const std::uint32_t rest = 255 - alpha;
  auto kept = [rest](std::uint32_t lanes) {
    lanes *= rest;
    return ((lanes + 0x00010001u + ((lanes >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  if (SDL_MUSTLOCK(&surface)) SDL_LockSurface(&surface);
  for (int y = inside.y; y < inside.y + inside.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch) +
                inside.x;
    for (int x = 0; x < inside.w; ++x) {
      std::uint32_t pixel = row[x];
      // Neither share reaches 256 in a channel, so their sum carries into none.
      row[x] = (kept(pixel & 0x00FF00FFu) | kept((pixel >> 8) & 0x00FF00FFu) << 8) + mapped;
    }
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
  return true;
}

}  // namespace backend
