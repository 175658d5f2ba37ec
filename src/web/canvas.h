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

  // `pressed`: the control the pointer holds down, or null. Sizes in pixels of the canvas.
  // Only what changed since the last frame drawn is drawn again, and nothing when nothing did;
  // `whole` draws all of it (the canvas was cleared, resized or lost its context).
  void draw(const engine::World& world, const engine::Object* pressed, int width, int height,
            bool whole);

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
  void handOver(int id, const std::string& svg, float width, float height);

  // A drawing of the engine's own, and the frame that last drew it.
  struct Drawn {
    int id = 0;
    std::uint64_t used = 0;
  };

  const engine::ResourceStore& resources_;
  engine::Drawing drawing_;
  std::unordered_map<std::string, int> byPath_;
  std::unordered_map<std::string, int> byFile_;
  std::unordered_map<std::string, Drawn> bySvg_;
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
