#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "backend/offscreen.h"
#include "backend/surface_blend.h"
#include "harness.h"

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

namespace {

// `source` copied onto a surface of random pixels by SDL's software renderer, its texture set
// up by `setUp` (tint, alpha, scale mode), over `to` within `clip`; and by `ours` onto a copy of
// the same pixels. Every pixel of the two must agree, in both 32-bit formats.
void expectSDLsCopy(SDL_Surface& source, SDL_Rect to, SDL_Rect clip,
                    const std::function<void(SDL_Texture*)>& setUp,
                    const std::function<bool(SDL_Surface&)>& ours, const std::string& what) {
  std::mt19937 random(17);
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XRGB8888}) {
    SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, 320, 300, 32, format);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 320, 300, 32, format);
    ASSERT_TRUE(mine && theirs);
    auto* pixels = static_cast<std::uint32_t*>(mine->pixels);
    for (int i = 0; i < mine->w * mine->h; ++i) pixels[i] = random();
    std::memcpy(theirs->pixels, mine->pixels, static_cast<std::size_t>(mine->pitch) * mine->h);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(theirs);
    ASSERT_TRUE(renderer);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, &source);
    ASSERT_TRUE(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    setUp(texture);
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    SDL_RenderPresent(renderer);
    ASSERT_TRUE(ours(*mine)) << what;
    std::uint32_t mask = format == SDL_PIXELFORMAT_XRGB8888 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    for (int i = 0; i < mine->w * mine->h; ++i) {
      ASSERT_EQ(pixels[i] & mask, static_cast<std::uint32_t*>(theirs->pixels)[i] & mask)
          << SDL_GetPixelFormatName(format) << " pixel " << i << ": " << what;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(theirs);
  }
}

// A mask of white whose alpha is the coverage: every level in each row.
SDL_Surface* coverageMask() {
  SDL_Surface* coverage = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* levels = static_cast<std::uint32_t*>(coverage->pixels);
  for (int i = 0; i < 256 * 256; ++i) levels[i] = std::uint32_t(i % 256) << 24 | 0xFFFFFFu;
  return coverage;
}

// A picture whose every column has another alpha of its own, each pixel another colour.
SDL_Surface* translucentPicture() {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  std::mt19937 random(13);
  auto* colours = static_cast<std::uint32_t*>(picture->pixels);
  for (int i = 0; i < 256 * 256; ++i)
    colours[i] = std::uint32_t(i % 256) << 24 | (static_cast<std::uint32_t>(random()) & 0xFFFFFFu);
  return picture;
}

std::string where(SDL_Rect rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.w) +
         "x" + std::to_string(rect.h);
}

}  // namespace

// A glyph run is a mask of white whose alpha is the coverage; written in a colour, it must leave
// the pixels of SDL's tinted copy of that mask, clipped and cut by the surface's edges as SDL
// cuts it. White at full alpha is left to SDL, which copies it untinted with its own rounding.
TEST(SurfaceBlend, WritesCoverageAsSDLsTintedCopyDoes) {
  struct Case {
    engine::Color colour;
    SDL_Point at;
    SDL_Rect clip;
  };
  const Case cases[] = {
      {{27, 42, 65, 255}, {10, 5}, {0, 0, 320, 300}},       // opaque
      {{27, 42, 65, 131}, {-40, -20}, {0, 0, 320, 300}},    // translucent, off the top left
      {{255, 255, 255, 90}, {100, 120}, {0, 0, 320, 300}},  // white fading: still tinted
      {{200, 80, 10, 255}, {90, 60}, {120, 70, 41, 33}},    // within a clip
      {{9, 9, 9, 3}, {200, 250}, {0, 0, 320, 300}},         // off the bottom right
  };
  SDL_Surface* coverage = coverageMask();
  ASSERT_TRUE(coverage);
  for (const Case& each : cases) {
    expectSDLsCopy(
        *coverage, {each.at.x, each.at.y, coverage->w, coverage->h}, each.clip,
        [&](SDL_Texture* texture) {
          SDL_SetTextureColorMod(texture, each.colour.r, each.colour.g, each.colour.b);
          SDL_SetTextureAlphaMod(texture, each.colour.a);
        },
        [&](SDL_Surface& ours) {
          return backend::blendCoverage(ours, each.clip, *coverage, each.at, each.colour);
        },
        "at " + std::to_string(each.at.x) + "," + std::to_string(each.at.y));
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(target);
  EXPECT_FALSE(
      backend::blendCoverage(*target, {0, 0, 8, 8}, *coverage, {0, 0}, {255, 255, 255, 255}));
  SDL_FreeSurface(target);
  SDL_FreeSurface(coverage);
}

// A picture fading in or out (a panel easing in) must leave the pixels of SDL's copy of it with
// that alpha: every alpha of the picture's own against all that may lie below, clipped and cut
// by the surface's edges as SDL cuts it.
TEST(SurfaceBlend, BlendsAFadingPictureAsSDLsCopyDoes) {
  struct Case {
    std::uint8_t alpha;
    SDL_Point at;
    SDL_Rect clip;
  };
  const Case cases[] = {
      {254, {10, 5}, {0, 0, 320, 300}},     // almost there
      {133, {-40, -20}, {0, 0, 320, 300}},  // half, off the top left
      {1, {100, 120}, {0, 0, 320, 300}},    // almost nothing, off the bottom right
      {77, {30, 20}, {120, 70, 41, 33}},    // within a clip
  };
  SDL_Surface* picture = translucentPicture();
  ASSERT_TRUE(picture);
  for (const Case& each : cases) {
    expectSDLsCopy(
        *picture, {each.at.x, each.at.y, picture->w, picture->h}, each.clip,
        [&](SDL_Texture* texture) { SDL_SetTextureAlphaMod(texture, each.alpha); },
        [&](SDL_Surface& ours) {
          return backend::blendPixels(ours, each.clip, picture->pixels, picture->pitch,
                                      {0, 0, picture->w, picture->h}, each.at, each.alpha);
        },
        "alpha " + std::to_string(each.alpha));
  }
  SDL_FreeSurface(picture);
}

// A picture or a text easing in or out is stretched from its size at rest: each pixel must be
// SDL's nearest copy of it, larger or smaller, at any alpha and tint; and drawn tile by tile, as
// the window draws what changed, it must show no seams.
TEST(SurfaceBlend, StretchesAsSDLsNearestCopyDoes) {
  struct Case {
    SDL_Rect to;
    std::uint8_t alpha;
  };
  const Case cases[] = {
      {{10, 5, 300, 281}, 255},  // larger
      {{37, 20, 217, 199}, 97},  // smaller, fading
      {{0, 0, 320, 300}, 3},     // larger in one way more than the other
  };
  SDL_Surface* picture = translucentPicture();
  SDL_Surface* coverage = coverageMask();
  ASSERT_TRUE(picture && coverage);
  const SDL_Rect whole{0, 0, 320, 300};
  const engine::Color ink{200, 80, 10, 0};
  for (const Case& each : cases) {
    expectSDLsCopy(
        *picture, each.to, whole,
        [&](SDL_Texture* texture) {
          SDL_SetTextureAlphaMod(texture, each.alpha);
          SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        },
        [&](SDL_Surface& ours) {
          return backend::blendStretched(ours, whole, picture->pixels, picture->pitch,
                                         {picture->w, picture->h}, each.to, each.alpha);
        },
        "picture over " + where(each.to));
    engine::Color colour = ink;
    colour.a = each.alpha;
    expectSDLsCopy(
        *coverage, each.to, whole,
        [&](SDL_Texture* texture) {
          SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
          SDL_SetTextureAlphaMod(texture, colour.a);
          SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        },
        [&](SDL_Surface& ours) {
          return backend::blendCoverageStretched(ours, whole, *coverage, each.to, colour);
        },
        "text over " + where(each.to));
  }
  SDL_Surface* tiled = SDL_CreateRGBSurfaceWithFormat(0, 320, 300, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* once = SDL_CreateRGBSurfaceWithFormat(0, 320, 300, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(tiled && once);
  const SDL_Rect to = cases[1].to;
  ASSERT_TRUE(backend::blendStretched(*once, whole, picture->pixels, picture->pitch,
                                      {picture->w, picture->h}, to, 97));
  for (int y = 0; y < 300; y += 32)
    for (int x = 0; x < 320; x += 32)
      ASSERT_TRUE(backend::blendStretched(*tiled, {x, y, 32, 32}, picture->pixels, picture->pitch,
                                          {picture->w, picture->h}, to, 97));
  EXPECT_EQ(std::memcmp(tiled->pixels, once->pixels, static_cast<std::size_t>(once->pitch) * 300),
            0);
  SDL_FreeSurface(tiled);
  SDL_FreeSurface(once);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(coverage);
}

namespace {

struct Blended {
  const char* scene;
  std::vector<std::string> steps;  // driver lines; every frame of each `frames N` is compared
};

class PainterBlending : public ::testing::TestWithParam<Blended> {};

}  // namespace

// The painter blends fades, dims, text and the edges of translucent pictures on the canvas
// itself; every frame must have the pixels SDL's renderer gives when it draws them all.
TEST_P(PainterBlending, LeavesThePixelsOfSDLsRenderer) {
  const Blended& run = GetParam();
  AppHarness app(run.scene);
  engine::ResourceStore resources{AppHarness::data() / "assets"};
  backend::OffscreenCanvas ours{resources, 960, 540}, theirs{resources, 960, 540};
  ASSERT_FALSE(ours.problem()) << *ours.problem();
  theirs.ownBlending(false);
  int frames = 0;
  for (const std::string& step : run.steps) {
    int count = step.rfind("frames ", 0) == 0 ? std::stoi(step.substr(7)) : 0;
    if (count == 0) app.run(step);
    for (int k = 0; k < count; ++k) {
      app.run("frames 1");
      ours.draw(app.world());
      theirs.draw(app.world());
      ++frames;
      ASSERT_EQ(ours.picture().pixels, theirs.picture().pixels)
          << run.scene << ": frame " << frames << " after \"" << step << "\" differs";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PainterBlending,
    ::testing::Values(Blended{"Main Menu", {"frames 32"}},
                      Blended{"Select Scientist", {"frames 32"}},
                      Blended{"Loading Scene", {"frames 30", "wait 1.5", "frames 10"}},
                      Blended{"Syringe Selected",
                              {"frames 40", "tap \"Skip Lesson\"", "frames 2",
                               "tap \"Settings Button\"", "frames 20"}},
                      Blended{
                          "Syringe Selected",
                          {"frames 3", "tap \"Skip Lesson\"", "frames 2", "slide \"Slider\" 1",
                           "tap \"Set Initial\"", "wait 0.1", "slide \"Slider\" 4",
                           "tap \"Get Final\"", "wait 7", "tap \"Notebook Button\"", "frames 20"}}),
    [](const ::testing::TestParamInfo<Blended>& info) {
      std::string name;
      for (char c : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name + std::to_string(info.index);
    });
