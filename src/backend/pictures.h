#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/draw_commands.h"
#include "engine/resources.h"

namespace backend {

// A picture made into a texture of the renderer.
struct Raster {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every pixel is opaque: drawn without blending, which is much faster
};

// The pictures of the resource store and pictures drawn from SVG text, as textures. An SVG is
// rasterised at the size it takes on screen, so it is sharp at any scale and on high-DPI
// screens; a PNG is used at its own size and stretched. A disabled look is made once, when the
// picture is rasterised. Textures not used for a while go.
class Pictures {
 public:
  Pictures(SDL_Renderer* renderer, const engine::ResourceStore& resources);
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // The picture at a resource path, made `width` × `height` pixels where it is an SVG (its
  // proportions follow the size); null when there is no such picture or it cannot be read.
  const Raster* sprite(const std::string& path, int width, int height, engine::Look look);
  // The picture made `width` × `height` pixels in nine pieces: the outer `border` units of its
  // edges drawn at `unit` pixels per unit of the picture, only the middle stretched.
  const Raster* sliced(const std::string& path, int width, int height, float border, float unit,
                       engine::Look look);
  // A picture from SVG text (its root element's size is replaced by the one asked for).
  const Raster* drawing(const std::string& svg, int width, int height);
  // Call once per drawn frame.
  void endFrame();

 private:
  struct Entry {
    Raster raster;
    std::uint64_t lastUsed = 0;
  };
  const Raster* remember(const std::string& key, SDL_Surface* surface, engine::Look look);
  const Raster* cached(const std::string& key);
  SDL_Surface* rasterise(const std::string& path, int width, int height);
  const std::string* svgText(const std::string& path, const std::filesystem::path& file);

  SDL_Renderer* renderer_;
  const engine::ResourceStore& resources_;
  std::map<std::string, Entry> textures_;
  std::map<std::string, std::string> svgFiles_;
  std::map<std::string, bool> unreadable_;  // reported once
  std::uint64_t frame_ = 0;
};

}  // namespace backend
