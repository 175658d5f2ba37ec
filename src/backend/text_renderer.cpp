#include "backend/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/format.h"

namespace backend {
namespace {

constexpr std::uint64_t keptFrames = 180;
constexpr SDL_Color white{255, 255, 255, 255};

std::string sizeKey(engine::Font font, int pixels) {
  return std::to_string(static_cast<int>(font)) + "/" + std::to_string(pixels) + "/";
}

float digitAdvance(TTF_Font* font) {
  int advance = 0;
  TTF_GlyphMetrics32(font, '0', nullptr, nullptr, nullptr, nullptr, &advance);
  return static_cast<float>(advance);
}

}  // namespace

const char* fontFile(engine::Font font) {
  switch (font) {
    case engine::Font::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case engine::Font::Mono: return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    case engine::Font::Sans: break;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) { TTF_Init(); }

TextRenderer::~TextRenderer() {
  for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture.texture);
  for (auto& [key, face] : faces_)
    if (face.font) TTF_CloseFont(face.font);
  TTF_Quit();
}

TextRenderer::Face* TextRenderer::face(engine::Font font, float pixels) {
  int size = std::max(1, static_cast<int>(std::lround(pixels)));
  auto [found, added] = faces_.try_emplace({font, size});
  Face& face = found->second;
  if (added) {
    face.font = TTF_OpenFont(fontFile(font), size);
    if (!face.font && !reported_) {
      std::cerr << "gaslaws: cannot open the font " << fontFile(font) << ": " << TTF_GetError()
                << "\n";
      reported_ = true;
    }
    if (face.font) TTF_SetFontHinting(face.font, TTF_HINTING_LIGHT);
  }
  if (!face.font) return nullptr;
  if (font == engine::Font::Mono) {
    // The cell of the font's design, measured once at its design size: hinting rounds the
    // advance at each size differently, and columns must not drift with the scale.
    if (!cellRatio_.contains(font)) {
      TTF_Font* large = TTF_OpenFont(fontFile(font), 2048);
      int advance = 0;
      if (large) TTF_GlyphMetrics32(large, '0', nullptr, nullptr, nullptr, nullptr, &advance);
      if (large) TTF_CloseFont(large);
      cellRatio_[font] = advance > 0 ? advance / 2048.0f : 0.6f;
    }
    face.cell = cellRatio_[font] * pixels;
  }
  return &face;
}

const TextRenderer::Layout& TextRenderer::layOut(const engine::TextPart& text, Face& face,
                                                 engine::Font font, int pixels, float wrapWidth) {
  float cell = face.cell;
  float tabStop = text.tabColumns * (cell > 0 ? cell : digitAdvance(face.font));
  std::string key = sizeKey(font, pixels) + std::to_string(std::lround(wrapWidth)) + "/" +
                    std::to_string(tabStop) + "/" + std::to_string(cell) + "/" + text.value;
  auto [found, added] = layouts_.try_emplace(key);
  found->second.lastUsed = frame_;
  if (!added) return found->second;
  Measure measure = [&](std::string_view piece) -> float {
    if (cell > 0) return cell * static_cast<float>(platform::decodeUtf8(piece).size());
    int width = 0;
    TTF_SizeUTF8(face.font, std::string(piece).c_str(), &width, nullptr);
    return static_cast<float>(width);
  };
  found->second.lines = layOutText(text.value, LayoutRules{wrapWidth, tabStop}, measure);
  return found->second;
}

TextRenderer::Texture* TextRenderer::run(Face& face, engine::Font font, int pixels,
                                         const std::string& text) {
  std::string key = "run/" + sizeKey(font, pixels) + text;
  auto found = textures_.find(key);
  if (found == textures_.end()) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face.font, text.c_str(), white);
    if (!surface) return nullptr;
    Texture made{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, 0, 0};
    SDL_FreeSurface(surface);
    if (!made.texture) return nullptr;
    found = textures_.emplace(key, made).first;
  }
  found->second.lastUsed = frame_;
  return &found->second;
}

TextRenderer::Texture* TextRenderer::glyph(Face& face, engine::Font font, int pixels,
                                           char32_t character) {
  std::string key = "glyph/" + sizeKey(font, pixels) + std::to_string(character);
  auto found = textures_.find(key);
  if (found == textures_.end()) {
    auto code = static_cast<Uint32>(character);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(face.font, code, white);
    if (!surface) return nullptr;
    int minX = 0;
    TTF_GlyphMetrics32(face.font, code, &minX, nullptr, nullptr, nullptr, nullptr);
    Texture made{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h,
                 std::min(minX, 0), 0};
    SDL_FreeSurface(surface);
    if (!made.texture) return nullptr;
    found = textures_.emplace(key, made).first;
  }
  found->second.lastUsed = frame_;
  return &found->second;
}

void TextRenderer::tint(SDL_Texture* texture, engine::Color color) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void TextRenderer::drawMonospace(Face& face, engine::Font font, int pixels, const TextRun& run,
                                 float x, float y, engine::Color color) {
  float pen = x + run.x;
  for (char32_t character : platform::decodeUtf8(run.text)) {
    if (character != U' ') {
      if (Texture* letter = glyph(face, font, pixels, character)) {
        tint(letter->texture, color);
        SDL_Rect to{static_cast<int>(std::lround(pen)) + letter->offset,
                    static_cast<int>(std::lround(y)), letter->width, letter->height};
        SDL_RenderCopy(renderer_, letter->texture, nullptr, &to);
      }
    }
    pen += face.cell;
  }
}

void TextRenderer::draw(const engine::TextPart& text, const SDL_FRect& box, float pixelScale,
                        engine::Color color) {
  if (text.value.empty() || color.a == 0) return;
  float pixels = text.size * pixelScale;
  if (!(pixels >= 1) || pixels > 2000) return;
  Face* found = face(text.font, pixels);
  if (!found) return;
  Face& chosen = *found;
  int size = static_cast<int>(std::lround(pixels));
  const Layout& layout =
      layOut(text, chosen, text.font, size, text.wrap && box.w > 0 ? box.w : 0.0f);

  float slot = text.linePixels() * pixelScale;
  float letters = static_cast<float>(TTF_FontHeight(chosen.font));
  float block = slot * static_cast<float>(layout.lines.size());
  float top = box.y;
  if (text.verticalAlign == engine::Align::Center) top = box.y + (box.h - block) / 2;
  if (text.verticalAlign == engine::Align::End) top = box.y + box.h - block;

  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    float y = top + slot * static_cast<float>(i) + (slot - letters) / 2;
    float x = box.x;
    if (text.align == engine::Align::Center) x = box.x + (box.w - line.width) / 2;
    if (text.align == engine::Align::End) x = box.x + box.w - line.width;
    for (const TextRun& piece : line.runs) {
      if (chosen.cell > 0) {
        drawMonospace(chosen, text.font, size, piece, x, y, color);
        continue;
      }
      Texture* drawn = run(chosen, text.font, size, piece.text);
      if (!drawn) continue;
      tint(drawn->texture, color);
      SDL_Rect to{static_cast<int>(std::lround(x + piece.x)), static_cast<int>(std::lround(y)),
                  drawn->width, drawn->height};
      SDL_RenderCopy(renderer_, drawn->texture, nullptr, &to);
    }
  }
}

void TextRenderer::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(layouts_, [&](auto& item) { return frame_ - item.second.lastUsed > keptFrames; });
  std::erase_if(textures_, [&](auto& item) {
    if (frame_ - item.second.lastUsed <= keptFrames) return false;
    SDL_DestroyTexture(item.second.texture);
    return true;
  });
}

}  // namespace backend
