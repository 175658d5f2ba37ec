#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/damage.h"
#include "engine/drawing.h"
#include "engine/font_metrics.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace web {

// Draws the world on the page's canvas with the browser's own 2D drawing: the same draw list as
// the desktop window, the same SVG pictures (rasterised at the size they take on screen) and the
// same fonts, loaded by the page as web fonts and measured and placed as the desktop's FreeType
// places them, so that both break and align lines alike.
class Canvas final : public engine::FontMetrics {
 public:
  explicit Canvas(const engine::ResourceStore& resources);

  // `pointer`: the controls the pointer holds down and rests over. Sizes in pixels of the canvas.
  // Only what changed since the last frame drawn is drawn again, and nothing when nothing did;
  // `whole` draws all of it (the canvas was cleared, resized or lost its context). Returns
  // whether anything was drawn.
  bool draw(const engine::World& world, engine::PointerLook pointer, int width, int height,
            bool whole);

  // Hands the browser the pictures the world will show next, for it to decode them ahead: the
  // scene the world expects to load, and whatever the scene shown may show at any moment (its
  // panels). Once a frame.
  void prepare(engine::World& world, int width, int height);

  // Every picture file of the app handed over at once.
  void handOverAll();

  // Whether to leave out commands that later opaque ones wholly hide (the default): off to
  // compare with a frame drawn command by command.
  void skipHidden(bool skip) { skipHidden_ = skip; }

  float width(engine::Font font, int pixels, std::string_view text) override;
  float height(engine::Font font, int pixels) override;
  float digitAdvance(engine::Font font, int pixels) override;
  float cellRatio(engine::Font font) override;

 private:
  // The frame's commands that touch the damage, clipped to it.
  void paint(const std::vector<engine::DrawCommand>& commands, const engine::Damage& damage,
             engine::PixelRect surface);
  // Those that touch `within`, clipped to it; all of them where it is nullopt.
  void paintWithin(const std::vector<engine::DrawCommand>& commands,
                   std::optional<engine::PixelRect> within);
  void run(const engine::DrawCommand& command);
  // The pixels of the canvas that the picture surely makes opaque, from its raster's pixels.
  engine::PixelRect cover(const engine::DrawPicture& picture);
  // Pixels of the canvas per unit of a nine-piece picture, as drawn at the size it takes.
  static float unitOf(const engine::DrawPicture& picture);
  // The browser's id of a picture, handed over on first use; -1 when it cannot be had.
  int pictureOf(const engine::DrawPicture& picture);
  // The same for a drawing the engine made in SVG for the size `to`.
  int drawingOf(const std::string& svg, const engine::PixelRect& to);
  int fileOf(const std::filesystem::path& file);
  // The picture files among the commands, handed over.
  void handOverFiles(const std::vector<engine::DrawCommand>& commands);
  void handOver(int id, const std::string& svg, float width, float height);

  // Follows the sizes of the picture files the frame draws; a picture whose size settles has
  // its rect returned, to be drawn again from a raster of its own size.
  std::vector<engine::PixelRect> followGrowth(const std::vector<engine::DrawCommand>& commands);
  // The size of the raster a picture is drawn from: its own, or while it keeps taking new sizes
  // (a ball growing), the next of a few sizes, scaled down to it, so that the browser does not
  // rasterise its SVG anew for each size it passes.
  std::pair<int, int> rasterSize(const engine::DrawPicture& picture) const;

  // A picture file's last size, and the frame of the world when it last took a new one.
  struct Growth {
    int width = 0, height = 0;
    std::uint64_t changed = 0;
    bool growing = false;
  };

  // A drawing of the engine's own, and the frame that last drew it.
  struct Drawn {
    int id = 0;
    std::uint64_t used = 0;
  };

  const engine::ResourceStore& resources_;
  engine::Drawing drawing_;
  engine::Drawing standby_;  // of its own, as it lays out text its own way
  // What the pictures handed over on standby are for.
  std::string standbyScene_;
  int standbyWidth_ = 0, standbyHeight_ = 0;
  std::unordered_map<std::string, int> byPath_;
  std::unordered_map<std::string, int> byFile_;
  std::unordered_map<std::string, Drawn> bySvg_;
  std::unordered_map<std::string, Growth> growth_;
  std::uint64_t worldFrame_ = 0;
  int lastPicture_ = -1;
  std::uint64_t frame_ = 0;
  std::string scratch_;
  // What the canvas shows: the commands last drawn, on a canvas of this size.
  std::vector<engine::DrawCommand> shown_;
  // The opaque rect of each raster asked for, by what it is a raster of.
  std::unordered_map<std::string, engine::PixelRect> covers_;
  std::vector<std::uint8_t> pixels_;
  int shownWidth_ = 0, shownHeight_ = 0;
  bool skipHidden_ = true;
  std::vector<bool> hidden_;  // by place in the frame's commands: hidden by later ones
};

}  // namespace web
