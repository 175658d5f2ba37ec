#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "backend/surface_blend.h"

// The painter's own blend must leave the pixels SDL's software renderer leaves, in every channel
// and at every alpha, whatever was there before.
TEST(SurfaceBlend, GivesThePixelsOfSDLsBlendedFill) {
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888}) {
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, format);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, format);
    ASSERT_TRUE(ours && theirs);
    std::mt19937 random(7);
    auto* pixels = static_cast<std::uint32_t*>(ours->pixels);
    for (int i = 0; i < ours->w * ours->h; ++i) pixels[i] = random();
    std::memcpy(theirs->pixels, ours->pixels, static_cast<std::size_t>(ours->pitch) * ours->h);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(theirs);
    ASSERT_TRUE(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Each band of 4 rows in another colour and alpha, from almost nothing to almost all.
    for (int band = 0; band < 16; ++band) {
      engine::Color colour{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                           static_cast<std::uint8_t>(random()),
                           static_cast<std::uint8_t>(band == 0 ? 1 : band * 16 + 14)};
      SDL_Rect rect{band * 3, band * 4, 197 + band % 4, 4};  // a whole number of 4 pixels or not
      ASSERT_TRUE(backend::blendFill(*ours, rect, colour));
      SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
      SDL_RenderFillRect(renderer, &rect);
    }
    SDL_RenderPresent(renderer);
    for (int i = 0; i < ours->w * ours->h; ++i) {
      std::uint32_t mask = format == SDL_PIXELFORMAT_XRGB8888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
      ASSERT_EQ(pixels[i] & mask, static_cast<std::uint32_t*>(theirs->pixels)[i] & mask)
          << SDL_GetPixelFormatName(format) << " pixel " << i;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}
