#pragma once

#include <SDL.h>

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "backend/picture_recipe.h"
#include "backend/picture_workers.h"
#include "engine/draw_commands.h"
#include "engine/resources.h"

namespace backend {

// A picture made into a texture of the renderer.
struct Raster {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  bool opaque = false;      // every pixel is opaque: drawn without blending, which is much faster
  engine::PixelRect cover;  // opaque pixels, in the picture's own (see MadePicture)
  // Every pixel this colour (a fade, a dim): filled rather than copied, which is much faster.
  std::optional<engine::Color> colour;
  // Its pixels, ARGB8888, can be read with SDL_LockTexture: on a software renderer, which
  // keeps them in memory anyway, for the painter to copy them itself.
  bool readable = false;
};

// One picture as a draw command asks for it, at the size it takes on screen.
struct PictureRequest {
  std::string path;  // a resource path, or empty for `svg`
  std::string svg;   // SVG text the engine generated
  int width = 0;
  int height = 0;
  float border = 0;  // > 0: in nine pieces (see Pictures::sliced)
  float unit = 0;
  engine::Look look = engine::Look::Plain;

  static PictureRequest of(const engine::DrawPicture& picture);
  friend auto operator<=>(const PictureRequest&, const PictureRequest&) = default;
};

// The pictures of the resource store and pictures drawn from SVG text, as textures. An SVG is
// rasterised at the size it takes on screen, so it is sharp at any scale and on high-DPI
// screens; a PNG is used at its own size and stretched. A disabled look is made once, when the
// picture is rasterised. Textures not used for a while go.
//
// Pictures can be prepared ahead, for the frames to come: rasterised on a few worker threads,
// then made into textures on this (the renderer's) thread, when they are asked for or by
// takeReady(). A prepared picture has exactly the pixels it would have had if it had been made
// when asked for, and stays a while longer unused, until the frame that needs it comes.
class Pictures {
 public:
  // `threads`: the workers that prepare pictures, started with the first preparation; 0 for
  // one per core, up to 8.
  Pictures(SDL_Renderer* renderer, const engine::ResourceStore& resources, unsigned threads = 0);
  ~Pictures();
  Pictures(const Pictures&) = delete;
  Pictures& operator=(const Pictures&) = delete;

  // The picture at a resource path, made `width` × `height` pixels where it is an SVG (its
  // proportions follow the size); null when there is no such picture or it cannot be read.
  const Raster* sprite(const std::string& path, int width, int height, engine::Look look);
  // The picture made `width` × `height` pixels in nine pieces: the outer `border` (> 0) units of
  // its edges drawn at `unit` pixels per unit of the picture, only the middle stretched.
  const Raster* sliced(const std::string& path, int width, int height, float border, float unit,
                       engine::Look look);
  // A picture from SVG text (its root element's size is replaced by the one asked for).
  const Raster* drawing(const std::string& svg, int width, int height);
  // What a picture command draws: one of the three above.
  const Raster* raster(const PictureRequest& request);

  // Starts rasterising, in the background, the pictures of these commands that are not
  // textures yet; returns at once. Their textures are made by takeReady(), or when asked for.
  // `guess`: pictures that may not be asked for at all (the next sizes of one that grows), which
  // go soon when they are not.
  void prepare(std::span<const engine::DrawCommand> commands, bool guess = false);
  // The same for pictures that the scene may show at any moment (a panel it opens, see
  // engine::Drawing::drawStandby): they stay, used or not, until releaseStandby.
  void prepareStandby(std::span<const engine::DrawCommand> commands);
  // The pictures on standby go as any others do, once they are not used for a while.
  void releaseStandby();
  // The same, waiting until every one of them is a texture.
  void prepareNow(std::span<const engine::DrawCommand> commands);
  // Makes textures of pictures rasterised in the background until `budget` is spent (at least
  // one, where there is one). Returns how many are still to come.
  std::size_t takeReady(std::chrono::microseconds budget);
  // Whether the picture is a texture now, made or prepared.
  bool holds(const PictureRequest& request);

  // Call once per drawn frame.
  void endFrame();
  // The renderer is SDL's software renderer.
  bool software() const { return software_; }

 private:
  struct Entry {
    Raster raster;
    std::uint64_t lastUsed = 0;
    std::uint64_t keepUntil = 0;  // a prepared picture waits for its frame until then
    bool guess = false;           // prepared on a guess and not asked for yet
    bool standby = false;         // kept until releaseStandby
  };
  std::optional<std::string> keyOf(const PictureRequest& request);
  // The file of a resource path, looked up once: a frame asks for each of its pictures.
  const std::optional<std::filesystem::path>& fileOf(const std::string& path);
  std::optional<PictureRecipe> recipeOf(const PictureRequest& request);
  const Raster* cached(const std::string& key);
  // The prepared picture under the key, made into a texture now; null when there is none.
  const Raster* claim(const std::string& key);
  void collect(std::vector<PictureWorkers::Finished> finished);
  void makeFirstReady();
  struct Pending;
  void prepare(std::span<const engine::DrawCommand> commands, Pending kind);
  const Raster* remember(const std::string& key, MadePicture made, const Pending& order,
                         std::uint64_t keepUntil);
  std::shared_ptr<const std::string> svgText(const std::string& path,
                                             const std::filesystem::path& file);
  PictureWorkers& workers();
  SDL_Texture* textureOf(SDL_Surface& pixels);

  SDL_Renderer* renderer_;
  bool software_ = false;  // the renderer is SDL's software renderer
  const engine::ResourceStore& resources_;
  std::map<std::string, std::optional<std::filesystem::path>> files_;
  unsigned threads_;
  std::map<std::string, Entry> textures_;
  std::map<std::string, std::shared_ptr<const std::string>> svgFiles_;
  std::map<std::string, bool> unreadable_;  // reported once
  // Prepared pictures by key: with the workers, then rasterised and waiting to become
  // textures. Each with its resource path, empty for SVG text.
  struct Pending {
    std::string path;
    bool guess = false;
    bool standby = false;
  };
  std::map<std::string, Pending> pending_;
  struct Ready {
    MadePicture picture;
    Pending order;
  };
  std::map<std::string, Ready> ready_;
  std::unique_ptr<PictureWorkers> workers_;
  std::uint64_t frame_ = 0;
};

}  // namespace backend
