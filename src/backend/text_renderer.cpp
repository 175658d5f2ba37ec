/*
 * Measures text for the engine's layout and turns its draw commands into cached white images of
 * runs and single glyphs. Both draw and written go through find, which opens the face, looks up or
 * rasterises the image and works out the target rect. An entry owns its surface from the start and
 * gains a texture only when draw first needs one. Lookups stamp entries with frame_, which
 * endFrame advances and uses to drop those long unused.
 */
#include "backend/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/text_layout.h"
#include "platform/format.h"

namespace backend {
namespace {

// Tested only on every 60th frame, so an entry goes 181 to 240 frames after its last use.
constexpr std::uint64_t keptFrames = 180;
// Colour modulation multiplies, so white pixels take on exactly the tint, and one cached image
// serves every colour; the keys therefore hold no colour.
constexpr SDL_Color white{255, 255, 255, 255};

// The closing slash keeps size and text apart: size 1 with "23" and size 12 with "3" would
// otherwise share a key.
std::string sizeKey(engine::Font font, int pixels) {
  return std::to_string(static_cast<int>(font)) + "/" + std::to_string(pixels) + "/";
}

// The modulation stays on the texture, which commands of different colours share, so it must be
// set before each copy.
void tint(SDL_Texture* texture, engine::Color color) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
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

TTF_Font* openFont(const char* file, int pixels) {
  TTF_Font* opened = TTF_OpenFont(file, pixels);
  if (opened) TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
  return opened;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) { TTF_Init(); }

// Textures belong to the renderer, which must still exist here, and fonts must be closed before
// TTF_Quit.
TextRenderer::~TextRenderer() {
  for (auto& [key, texture] : textures_) {
    if (texture.texture) SDL_DestroyTexture(texture.texture);
    SDL_FreeSurface(texture.pixels);
  }
  for (auto& [key, font] : faces_)
    if (font) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* TextRenderer::face(engine::Font font, int pixels) {
  // A failed open stays in the map as null, so the file is not tried again at that size.
  auto [found, added] = faces_.try_emplace({font, pixels}, nullptr);
  if (added) {
    found->second = openFont(fontFile(font), pixels);
    if (!found->second && !reported_) {
      std::cerr << "gaslaws: cannot open the font " << fontFile(font) << ": " << TTF_GetError()
                << "\n";
      reported_ = true;
    }
  }
  return found->second;
}

float TextRenderer::width(engine::Font font, int pixels, std::string_view text) {
  TTF_Font* opened = face(font, pixels);
  if (!opened) return 0;
  int width = 0;
  // The view need not end in a null, which SDL_ttf requires, hence the copy.
  TTF_SizeUTF8(opened, std::string(text).c_str(), &width, nullptr);
  return static_cast<float>(width);
}

float TextRenderer::height(engine::Font font, int pixels) {
  TTF_Font* opened = face(font, pixels);
  return opened ? static_cast<float>(TTF_FontHeight(opened)) : 0;
}

float TextRenderer::digitAdvance(engine::Font font, int pixels) {
  TTF_Font* opened = face(font, pixels);
  int advance = 0;
  if (opened) TTF_GlyphMetrics32(opened, '0', nullptr, nullptr, nullptr, nullptr, &advance);
  return static_cast<float>(advance);
}

float TextRenderer::cellRatio(engine::Font font) {
  if (font != engine::Font::Mono) return 0;
  // The cell of the font's design, measured once at its design size: hinting rounds the
  // advance at each size differently, and columns must not drift with the scale.
  auto [found, added] = cellRatio_.try_emplace(font, 0.0f);
  if (added) {
    TTF_Font* large = TTF_OpenFont(fontFile(font), 2048);
    int advance = 0;
    if (large) TTF_GlyphMetrics32(large, '0', nullptr, nullptr, nullptr, nullptr, &advance);
    if (large) TTF_CloseFont(large);
    // An advance of 1233 gives about 0.602. The fallback is cached too, so a font that fails to
    // open is not retried.
    found->second = advance > 0 ? advance / 2048.0f : 0.6f;
  }
  return found->second;
}

TextRenderer::Texture* TextRenderer::run(TTF_Font* face, engine::Font font, int pixels,
                                         const std::string& text) {
  std::string key = "run/" + sizeKey(font, pixels) + text;
  auto found = textures_.find(key);
  if (found == textures_.end()) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(face, text.c_str(), white);
    // A failed rasterisation is not cached, so the next call for this text tries again.
    return keep(std::move(key), surface, 0);
  }
  found->second.lastUsed = frame_;
  return &found->second;
}

// Call only after a failed lookup: emplace leaves an existing entry alone, and the new surface
// would then have no owner. The returned pointer survives later insertions, until the entry is
// erased.
TextRenderer::Texture* TextRenderer::keep(std::string key, SDL_Surface* surface, int offset) {
  if (!surface) return nullptr;
  Texture made{nullptr, surface, surface->w, surface->h, offset, frame_};
  return &textures_.emplace(std::move(key), made).first->second;
}

TextRenderer::Texture* TextRenderer::glyph(TTF_Font* face, engine::Font font, int pixels,
                                           char32_t character) {
  std::string key = "glyph/" + sizeKey(font, pixels) + std::to_string(character);
  auto found = textures_.find(key);
  if (found == textures_.end()) {
    auto code = static_cast<Uint32>(character);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(face, code, white);
    int minX = 0;
    TTF_GlyphMetrics32(face, code, &minX, nullptr, nullptr, nullptr, nullptr);
    // A bearing of -2 shifts the image two pixels left of the pen; a positive one gives 0.
    return keep(std::move(key), surface, std::min(minX, 0));
  }
  found->second.lastUsed = frame_;
  return &found->second;
}

std::optional<std::string_view> TextRenderer::shownOf(const engine::DrawText& text) {
  int right = 0;
  if (SDL_GetRendererOutputSize(renderer_, &right, nullptr) != 0 || !(text.stretch > 0))
    return text.text;
  // A run no wider than the target stays whole wherever it moves, keeping its one texture.
  if (text.width <= static_cast<float>(right)) return text.text;
  float reach = static_cast<float>(right) - text.x;  // as drawn, as the run's width is
  if (!(reach > 0)) return std::nullopt;
  // In steps, so that a long run moving about is not rasterised again at every frame.
  constexpr float reachStep = 256;
  // Rounded up in drawn pixels, then divided because width measures unstretched text: a reach of
  // 900 at stretch 2 becomes 1024, then 512. The cut, and so the cache key, changes only when the
  // reach crosses a step.
  reach = std::ceil(reach / reachStep) * reachStep / text.stretch;
  return engine::visibleStart(text.text, reach, [&](std::string_view start) {
    return width(text.font, text.pixels, start);
  });
}

// Sets `to` only when it returns an entry.
TextRenderer::Texture* TextRenderer::find(const engine::DrawText& text, SDL_Rect& to) {
  TTF_Font* opened = face(text.font, text.pixels);
  if (!opened || text.text.empty()) return nullptr;
  Texture* found = nullptr;
  if (text.glyph) {
    std::u32string characters = platform::decodeUtf8(text.text);
    if (!characters.empty()) found = glyph(opened, text.font, text.pixels, characters.front());
  } else {
    std::optional<std::string_view> shown = shownOf(text);
    if (!shown) return nullptr;
    found = run(opened, text.font, text.pixels, std::string(*shown));
  }
  if (!found) return nullptr;
  if (text.stretch == 1) {
    to = {static_cast<int>(std::lround(text.x)) + found->offset,
          static_cast<int>(std::lround(text.y)), found->width, found->height};
  } else {
    // Both edges are rounded and the size is their difference, so the right edge lands on its own
    // nearest pixel: left 10.4 and width 6 at stretch 1.2 span 10 to 18, 8 pixels rather than 7.
    float left = text.x + static_cast<float>(found->offset) * text.stretch;
    int x = static_cast<int>(std::lround(left)), y = static_cast<int>(std::lround(text.y));
    to = {x, y,
          static_cast<int>(std::lround(left + static_cast<float>(found->width) * text.stretch)) - x,
          static_cast<int>(std::lround(text.y + static_cast<float>(found->height) * text.stretch)) -
              y};
  }
  return found;
}

void TextRenderer::draw(const engine::DrawText& text) {
  SDL_Rect to;
  Texture* drawn = find(text, to);
  if (!drawn) return;
  // Made when first drawn: a painter that writes text onto a surface itself needs only pixels.
  if (!drawn->texture) {
    drawn->texture = SDL_CreateTextureFromSurface(renderer_, drawn->pixels);
    // The entry stays without a texture, so the next draw tries again.
    if (!drawn->texture) return;
    // Stretched only for a moment, while it eases in or out: in software, as the painter
    // stretches it, taking each pixel's nearest.
    if (SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
      SDL_SetTextureScaleMode(drawn->texture, SDL_ScaleModeNearest);
  }
  tint(drawn->texture, text.color);
  SDL_RenderCopy(renderer_, drawn->texture, nullptr, &to);
}

// Renews the entry's age as draw does, but makes no texture and applies no colour: the caller
// tints the white pixels.
TextRenderer::Written TextRenderer::written(const engine::DrawText& text) {
  SDL_Rect to;
  Texture* drawn = find(text, to);
  if (!drawn) return {};
  return {drawn->pixels, to};
}

void TextRenderer::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  // Erasing does not release what an entry holds, so both are freed by hand first. Pointers from
  // find or written may dangle afterwards.
  std::erase_if(textures_, [&](auto& item) {
    if (frame_ - item.second.lastUsed <= keptFrames) return false;
    if (item.second.texture) SDL_DestroyTexture(item.second.texture);
    SDL_FreeSurface(item.second.pixels);
    return true;
  });
}

}  // namespace backend
