#include "engine/typesetter.h"

#include <cmath>

#include "platform/format.h"

namespace engine {
namespace {

constexpr std::uint64_t keptFrames = 180;

}  // namespace

const Typesetter::Layout& Typesetter::layOut(const TextPart& text, int pixels, float cell,
                                             float wrapWidth) {
  float tabStop = text.tabColumns * (cell > 0 ? cell : metrics_.digitAdvance(text.font, pixels));
  std::string key = std::to_string(static_cast<int>(text.font)) + "/" + std::to_string(pixels) +
                    "/" + std::to_string(std::lround(wrapWidth)) + "/" + std::to_string(tabStop) +
                    "/" + std::to_string(cell) + "/" + text.value;
  auto [found, added] = layouts_.try_emplace(key);
  found->second.lastUsed = frame_;
  if (!added) return found->second;
  Measure measure = [&](std::string_view piece) -> float {
    if (cell > 0) return cell * static_cast<float>(platform::decodeUtf8(piece).size());
    return metrics_.width(text.font, pixels, piece);
  };
  found->second.lines = layOutText(text.value, LayoutRules{wrapWidth, tabStop}, measure);
  return found->second;
}

void Typesetter::place(const TextPart& text, const PixelBox& box, float pixelScale, Color color,
                       CommandList& out) {
  if (text.value.empty() || color.a == 0) return;
  float exact = text.size * pixelScale;
  if (!(exact >= 1) || exact > 2000) return;
  int pixels = static_cast<int>(std::lround(exact));
  // The cell follows the exact size, not the whole one, so that columns keep their places as
  // the scale changes.
  float cell = metrics_.cellRatio(text.font) * exact;
  const Layout& layout = layOut(text, pixels, cell, text.wrap && box.w > 0 ? box.w : 0.0f);

  float slot = text.linePixels() * pixelScale;
  float letters = metrics_.height(text.font, pixels);
  float block = slot * static_cast<float>(layout.lines.size());
  float top = box.y;
  if (text.verticalAlign == Align::Center) top = box.y + (box.h - block) / 2;
  if (text.verticalAlign == Align::End) top = box.y + box.h - block;

  auto write = [&](std::string_view piece, float x, float y, bool glyph, float width) {
    DrawText& command = out.add<DrawText>();
    command.font = text.font;
    command.pixels = pixels;
    command.text.assign(piece);
    command.x = x;
    command.y = y;
    command.glyph = glyph;
    command.color = color;
    command.width = width;
    command.height = letters;
  };
  std::string character;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    float y = top + slot * static_cast<float>(i) + (slot - letters) / 2;
    float x = box.x;
    if (text.align == Align::Center) x = box.x + (box.w - line.width) / 2;
    if (text.align == Align::End) x = box.x + box.w - line.width;
    for (const TextRun& run : line.runs) {
      if (cell <= 0) {
        write(run.text, x + run.x, y, false, run.width);
        continue;
      }
      float pen = x + run.x;
      for (char32_t letter : platform::decodeUtf8(run.text)) {
        if (letter != U' ') {
          character.clear();
          platform::appendUtf8(character, letter);
          write(character, pen, y, true, cell);
        }
        pen += cell;
      }
    }
  }
}

void Typesetter::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(layouts_, [&](auto& item) { return frame_ - item.second.lastUsed > keptFrames; });
}

}  // namespace engine
