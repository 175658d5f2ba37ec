#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/text_layout.h"
#include "engine/parts.h"

namespace backend {

// Draws UI texts with the DejaVu fonts. Lines are laid out inside the text's box: broken between
// words where the text wraps, at its line breaks otherwise, with tab stops every `tabColumns`
// character widths. Each line takes `linePixels()` of height, its letters centred in it, so that
// texts of different sizes with one line spacing share their lines. Monospace text sits on an
// exact grid of character cells at every scale, so that columns of different texts line up.
//
// Layouts and the textures of runs and letters are kept while they are used, so that a page
// typed one character a frame renders only what is new.
class TextRenderer {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Draws `text` in `box` (pixels); `pixelScale` turns its logical sizes into pixels.
  void draw(const engine::TextPart& text, const SDL_FRect& box, float pixelScale,
            engine::Color color);
  // Call once per drawn frame.
  void endFrame();

 private:
  struct Face {
    TTF_Font* font = nullptr;
    float cell = 0;  // monospace: width of a character cell, in pixels of the asked size
  };
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int offset = 0;  // pixels left of the pen where the texture starts
    std::uint64_t lastUsed = 0;
  };
  struct Layout {
    std::vector<TextLine> lines;
    std::uint64_t lastUsed = 0;
  };

  Face* face(engine::Font font, float pixels);
  const Layout& layOut(const engine::TextPart& text, Face& face, engine::Font font, int pixels,
                       float wrapWidth);
  Texture* run(Face& face, engine::Font font, int pixels, const std::string& text);
  Texture* glyph(Face& face, engine::Font font, int pixels, char32_t character);
  void drawMonospace(Face& face, engine::Font font, int pixels, const TextRun& run, float x,
                     float y, engine::Color color);
  static void tint(SDL_Texture* texture, engine::Color color);

  SDL_Renderer* renderer_;
  std::map<std::pair<engine::Font, int>, Face> faces_;
  std::map<engine::Font, float> cellRatio_;  // cell width per pixel of size
  std::unordered_map<std::string, Layout> layouts_;
  std::unordered_map<std::string, Texture> textures_;
  std::uint64_t frame_ = 0;
  bool reported_ = false;
};

// The font file of each face.
const char* fontFile(engine::Font font);

}  // namespace backend
