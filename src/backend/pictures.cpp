#include "backend/pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

#include "engine/svg_text.h"

namespace backend {
namespace {

constexpr std::uint64_t keptFrames = 180;

SDL_Surface* rasteriseSvg(const std::string& svg, int width, int height) {
  std::string sized = engine::resizedSvg(svg, width, height);
  SDL_RWops* source = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
  if (!source) return nullptr;
  SDL_Surface* surface = IMG_LoadSVG_RW(source);
  SDL_RWclose(source);
  return surface;
}

// The flat grey of a disabled control: colours move to grey by their lightness, so that the
// dark outline stays and the fill and its highlight become one flat grey.
void flatten(SDL_Surface& surface) {
  constexpr float grey[3] = {0xA7, 0xAF, 0xBC};
  SDL_LockSurface(&surface);
  for (int y = 0; y < surface.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch);
    for (int x = 0; x < surface.w; ++x) {
      std::uint8_t r, g, b, a;
      SDL_GetRGBA(row[x], surface.format, &r, &g, &b, &a);
      float lightness = (0.299f * r + 0.587f * g + 0.114f * b) / 255;
      float t = std::clamp((lightness - 0.2f) / 0.3f, 0.0f, 1.0f);
      auto mix = [&](std::uint8_t from, float to) {
        return static_cast<std::uint8_t>(from + (to - from) * t + 0.5f);
      };
      row[x] = SDL_MapRGBA(surface.format, mix(r, grey[0]), mix(g, grey[1]), mix(b, grey[2]), a);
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
    for (int x = 0; x < surface.w && opaque; ++x) {
      std::uint8_t r, g, b, a;
      SDL_GetRGBA(row[x], surface.format, &r, &g, &b, &a);
      opaque = a == 255;
    }
  }
  SDL_UnlockSurface(&surface);
  return opaque;
}

}  // namespace

Pictures::Pictures(SDL_Renderer* renderer, const engine::ResourceStore& resources)
    : renderer_(renderer), resources_(resources) {}

Pictures::~Pictures() {
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.raster.texture);
}

const std::string* Pictures::svgText(const std::string& path, const std::filesystem::path& file) {
  auto found = svgFiles_.find(path);
  if (found == svgFiles_.end()) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    found = svgFiles_.emplace(path, std::move(text)).first;
  }
  return &found->second;
}

const Raster* Pictures::cached(const std::string& key) {
  auto found = textures_.find(key);
  if (found == textures_.end()) return nullptr;
  found->second.lastUsed = frame_;
  return &found->second.raster;
}

// The picture as a surface: an SVG at the size asked for, a PNG at its own.
SDL_Surface* Pictures::rasterise(const std::string& path, int width, int height) {
  auto file = resources_.spriteFile(path);
  if (!file || unreadable_.contains(path)) return nullptr;
  bool svg = file->extension() == ".svg";
  if (svg && (width <= 0 || height <= 0)) return nullptr;
  SDL_Surface* surface =
      svg ? rasteriseSvg(*svgText(path, *file), width, height) : IMG_Load(file->c_str());
  if (!surface) {
    std::cerr << "gaslaws: cannot draw the picture " << file->string() << ": " << IMG_GetError()
              << "\n";
    unreadable_[path] = true;
  }
  return surface;
}

const Raster* Pictures::sprite(const std::string& path, int width, int height, engine::Look look) {
  auto file = resources_.spriteFile(path);
  if (!file) return nullptr;
  std::string key = "sprite " + path + (look == engine::Look::Disabled ? " disabled" : "");
  if (file->extension() == ".svg")
    key += " " + std::to_string(width) + "x" + std::to_string(height);
  if (const Raster* found = cached(key)) return found;
  SDL_Surface* surface = rasterise(path, width, height);
  return surface ? remember(key, surface, look) : nullptr;
}

const Raster* Pictures::sliced(const std::string& path, int width, int height, float border,
                               float unit, engine::Look look) {
  if (width <= 0 || height <= 0) return nullptr;
  std::string key = "sliced " + path + (look == engine::Look::Disabled ? " disabled " : " ") +
                    std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(border) + " " + std::to_string(unit);
  if (const Raster* found = cached(key)) return found;
  auto file = resources_.spriteFile(path);
  auto natural = file ? engine::pictureSize(*file) : std::nullopt;
  if (!natural) return nullptr;
  int pieceWidth = std::max(1, static_cast<int>(std::lround(natural->first * unit)));
  int pieceHeight = std::max(1, static_cast<int>(std::lround(natural->second * unit)));
  SDL_Surface* source = rasterise(path, pieceWidth, pieceHeight);
  if (!source) return nullptr;
  SDL_Surface* whole =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!whole) {
    SDL_FreeSurface(source);
    return nullptr;
  }
  // Made once at the size it is drawn, so that every frame draws it without stretching.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  int edge = static_cast<int>(std::lround(border * unit));
  edge = std::min({edge, source->w / 2, source->h / 2, width / 2, height / 2});
  int fromX[4] = {0, edge, source->w - edge, source->w};
  int fromY[4] = {0, edge, source->h - edge, source->h};
  int toX[4] = {0, edge, width - edge, width};
  int toY[4] = {0, edge, height - edge, height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      SDL_Rect from{fromX[column], fromY[row], fromX[column + 1] - fromX[column],
                    fromY[row + 1] - fromY[row]};
      SDL_Rect to{toX[column], toY[row], toX[column + 1] - toX[column], toY[row + 1] - toY[row]};
      if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0)
        SDL_BlitScaled(source, &from, whole, &to);
    }
  }
  SDL_FreeSurface(source);
  return remember(key, whole, look);
}

const Raster* Pictures::drawing(const std::string& svg, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::string key = "drawing " + std::to_string(width) + "x" + std::to_string(height) + " " + svg;
  if (const Raster* found = cached(key)) return found;
  SDL_Surface* surface = rasteriseSvg(svg, width, height);
  if (!surface) return nullptr;
  return remember(key, surface, engine::Look::Plain);
}

const Raster* Pictures::remember(const std::string& key, SDL_Surface* surface, engine::Look look) {
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!pixels) return nullptr;
  if (look == engine::Look::Disabled) flatten(*pixels);
  Raster raster{SDL_CreateTextureFromSurface(renderer_, pixels), pixels->w, pixels->h,
                allOpaque(*pixels)};
  SDL_FreeSurface(pixels);
  if (!raster.texture) return nullptr;
  return &textures_.insert_or_assign(key, Entry{raster, frame_}).first->second.raster;
}

void Pictures::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(textures_, [&](auto& item) {
    if (frame_ - item.second.lastUsed <= keptFrames) return false;
    SDL_DestroyTexture(item.second.raster.texture);
    return true;
  });
}

}  // namespace backend
