#include "backend/picture_recipe.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/damage.h"
#include "engine/svg_text.h"

namespace backend {
namespace {

SurfacePointer rasteriseSvg(const std::string& svg, int width, int height) {
  // SDL_image keeps what it parsed of a text with no svg element when it gives up on it.
  if (svg.find("<svg") == std::string::npos) {
    SDL_SetError("no svg element");
    return nullptr;
  }
  std::string sized = engine::resizedSvg(svg, width, height);
  SDL_RWops* source = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
  if (!source) return nullptr;
  SurfacePointer surface(IMG_LoadSVG_RW(source));
  SDL_RWclose(source);
  return surface;
}

// The picture file as a surface: an SVG at the size asked for, a PNG at its own.
SurfacePointer rasteriseFile(const PictureRecipe& recipe, int width, int height,
                             std::string& error) {
  SurfacePointer surface(recipe.svgFile ? rasteriseSvg(*recipe.svg, width, height).release()
                                        : IMG_Load(recipe.file.c_str()));
  if (!surface) error = "cannot draw the picture " + recipe.file.string() + ": " + IMG_GetError();
  return surface;
}

// Made once at the size it is drawn, so that every frame draws it without stretching.
SurfacePointer slice(SDL_Surface& rasterised, const PictureRecipe& recipe) {
  int width = recipe.width, height = recipe.height;
  SurfacePointer whole(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  // In the format of the whole, its pieces are stretched by SDL's plain stretch, many times
  // faster than its converting blitter, with the same pixels.
  SurfacePointer converted(SDL_ConvertSurfaceFormat(&rasterised, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!whole || !converted) return nullptr;
  SDL_Surface& source = *converted;
  SDL_SetSurfaceBlendMode(&source, SDL_BLENDMODE_NONE);
  int edge = static_cast<int>(std::lround(recipe.border * recipe.unit));
  edge = std::min({edge, source.w / 2, source.h / 2, width / 2, height / 2});
  int fromX[4] = {0, edge, source.w - edge, source.w};
  int fromY[4] = {0, edge, source.h - edge, source.h};
  int toX[4] = {0, edge, width - edge, width};
  int toY[4] = {0, edge, height - edge, height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      SDL_Rect from{fromX[column], fromY[row], fromX[column + 1] - fromX[column],
                    fromY[row + 1] - fromY[row]};
      SDL_Rect to{toX[column], toY[row], toX[column + 1] - toX[column], toY[row + 1] - toY[row]};
      if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0)
        SDL_BlitScaled(&source, &from, whole.get(), &to);
    }
  }
  return whole;
}

// The flat grey of a disabled control: colours move to grey by their lightness, so that the
// dark outline stays and the fill and its highlight become one flat grey.
// The surfaces here are ARGB8888, whose channels are read and written by their shifts.
std::uint8_t channelOf(std::uint32_t pixel, int shift) {
  return static_cast<std::uint8_t>(pixel >> shift);
}

void flatten(SDL_Surface& surface) {
  constexpr float grey[3] = {0xA7, 0xAF, 0xBC};
  SDL_LockSurface(&surface);
  for (int y = 0; y < surface.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch);
    for (int x = 0; x < surface.w; ++x) {
      std::uint8_t r = channelOf(row[x], 16), g = channelOf(row[x], 8), b = channelOf(row[x], 0);
      std::uint32_t a = row[x] & 0xFF000000u;
      float lightness = (0.299f * r + 0.587f * g + 0.114f * b) / 255;
      float t = std::clamp((lightness - 0.2f) / 0.3f, 0.0f, 1.0f);
      auto mix = [&](std::uint8_t from, float to) {
        return static_cast<std::uint8_t>(from + (to - from) * t + 0.5f);
      };
      row[x] = a | std::uint32_t{mix(r, grey[0])} << 16 | std::uint32_t{mix(g, grey[1])} << 8 |
               mix(b, grey[2]);
    }
  }
  SDL_UnlockSurface(&surface);
}

bool allOpaque(SDL_Surface& surface) {
  SDL_LockSurface(&surface);
  bool opaque = true;
  for (int y = 0; y < surface.h && opaque; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch);
    opaque =
        std::all_of(row, row + surface.w, [](std::uint32_t pixel) { return pixel >> 24 == 255; });
  }
  SDL_UnlockSurface(&surface);
  return opaque;
}

engine::PixelRect opaqueInterior(SDL_Surface& surface) {
  SDL_LockSurface(&surface);
  engine::PixelRect found = engine::opaqueInterior(surface.w, surface.h, [&](int x, int y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch);
    return row[x] >> 24 == 255;  // ARGB8888
  });
  SDL_UnlockSurface(&surface);
  return found;
}

// The one colour of a picture whose pixels are all alike, such as a fade or a dim.
std::optional<engine::Color> oneColour(SDL_Surface& surface) {
  if (surface.w <= 0 || surface.h <= 0) return std::nullopt;
  SDL_LockSurface(&surface);
  const std::uint32_t first = *static_cast<const std::uint32_t*>(surface.pixels);
  bool alike = true;
  for (int y = 0; y < surface.h && alike; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch);
    alike =
        std::all_of(row, row + surface.w, [first](std::uint32_t pixel) { return pixel == first; });
  }
  SDL_UnlockSurface(&surface);
  if (!alike) return std::nullopt;
  std::uint8_t r, g, b, a;
  SDL_GetRGBA(first, surface.format, &r, &g, &b, &a);
  return engine::Color{r, g, b, a};
}

SurfacePointer rasterise(const PictureRecipe& recipe, std::string& error) {
  switch (recipe.kind) {
    case PictureRecipe::Kind::Whole:
      return rasteriseFile(recipe, recipe.width, recipe.height, error);
    case PictureRecipe::Kind::Sliced: {
      SurfacePointer source = rasteriseFile(recipe, recipe.pieceWidth, recipe.pieceHeight, error);
      return source ? slice(*source, recipe) : nullptr;
    }
    case PictureRecipe::Kind::Drawn: return rasteriseSvg(*recipe.svg, recipe.width, recipe.height);
  }
  return nullptr;
}

}  // namespace

HeldFormats::HeldFormats() {
  // What the SVG rasteriser makes, what a PNG without alpha decodes to, and what every picture
  // is converted to and text is written in.
  for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888})
    formats_.push_back(SDL_AllocFormat(format));
}

HeldFormats::~HeldFormats() {
  for (SDL_PixelFormat* format : formats_) SDL_FreeFormat(format);
}

MadePicture make(const PictureRecipe& recipe) {
  MadePicture made;
  SurfacePointer surface = rasterise(recipe, made.error);
  if (!surface) return made;
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
    made.surface = std::move(surface);
  else
    made.surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!made.surface) return made;
  if (recipe.look == engine::Look::Disabled) flatten(*made.surface);
  made.opaque = allOpaque(*made.surface);
  made.cover = made.opaque ? engine::PixelRect{0, 0, made.surface->w, made.surface->h}
                           : opaqueInterior(*made.surface);
  made.colour = oneColour(*made.surface);
  return made;
}

}  // namespace backend
