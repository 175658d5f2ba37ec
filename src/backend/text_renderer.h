#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/draw_commands.h"
#include "engine/font_metrics.h"
#include "engine/parts.h"

namespace backend {

// The DejaVu fonts through SDL_ttf: measured for the engine's text layout, and written where
// the engine's draw commands place them. A run is one texture; a monospace glyph is drawn with
// its own bearing from the pen, so that it sits on its cell.
//
// The textures of runs and letters are kept while they are used, so that a page typed one
// character a frame renders only what is new.
class TextRenderer final : public engine::FontMetrics {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer() override;
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  float width(engine::Font font, int pixels, std::string_view text) override;
  float height(engine::Font font, int pixels) override;
  float digitAdvance(engine::Font font, int pixels) override;
  float cellRatio(engine::Font font) override;

  // Draws a run or a glyph at its pen position, tinted with its colour.
  void draw(const engine::DrawText& text);
  // What draw copies for the text: the run's or the glyph's pixels, white with the coverage in
  // their alpha, and the rect they go to (larger or smaller than they are where the text is
  // stretched); null pixels where it draws nothing. For writing it straight onto a surface,
  // valid until endFrame.
  struct Written {
    const SDL_Surface* pixels = nullptr;
    SDL_Rect to{};
  };
  Written written(const engine::DrawText& text);
  // Call once per drawn frame.
  void endFrame();

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;  // made when first drawn
    SDL_Surface* pixels = nullptr;   // what the texture was made of
    int width = 0;
    int height = 0;
    int offset = 0;  // pixels left of the pen where the texture starts
    std::uint64_t lastUsed = 0;
  };

  // Null where the font cannot be opened (reported once).
  TTF_Font* face(engine::Font font, int pixels);
  Texture* run(TTF_Font* face, engine::Font font, int pixels, const std::string& text);
  Texture* glyph(TTF_Font* face, engine::Font font, int pixels, char32_t character);
  // What of a run can show on the target: the whole run where it is no wider than the target,
  // else its start as far as a little past the target's right edge, or nothing where it starts
  // beyond it. A run wider than the target is never rasterised whole.
  std::optional<std::string_view> shownOf(const engine::DrawText& text);
  // The run or glyph of the text, and where it goes; null where there is none.
  Texture* find(const engine::DrawText& text, SDL_Rect& to);
  // Keeps a texture made of `surface`, which it then owns; null where it cannot be made.
  Texture* keep(std::string key, SDL_Surface* surface, int offset);

  SDL_Renderer* renderer_;
  std::map<std::pair<engine::Font, int>, TTF_Font*> faces_;
  std::map<engine::Font, float> cellRatio_;  // cell width per pixel of size
  std::unordered_map<std::string, Texture> textures_;
  std::uint64_t frame_ = 0;
  bool reported_ = false;
};

// The font file of each face.
const char* fontFile(engine::Font font);
// A font file opened at a size as text is written with it; null where it cannot be (SDL_ttf's
// error says why). SDL_ttf must be initialised.
TTF_Font* openFont(const char* file, int pixels);

}  // namespace backend
