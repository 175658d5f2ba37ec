#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_commands.h"
#include "engine/font_metrics.h"
#include "engine/parts.h"
#include "engine/text_layout.h"

namespace engine {

// A rect in pixels as it falls, before it is snapped to whole pixels: top-left origin, y down.
struct PixelBox {
  float x = 0, y = 0, w = 0, h = 0;
};

// Sets UI texts inside their boxes. The font's size is the text's size in pixels, whole; sizes
// under 1 pixel or over 2000 are not drawn. Lines break between words where the text wraps and
// at its line breaks, with tab stops every `tabColumns` character widths (a monospace cell, or
// the digit 0 of a proportional font). Each line takes `linePixels()` of height, its letters
// centred in it, so that texts of different sizes with one line spacing share their lines; the
// block of lines and each line are aligned in the box as the text asks. Monospace text sits on
// an exact grid of character cells at every scale, so that columns of different texts line up:
// it is written glyph by glyph, each on its cell.
//
// A text of marks (strokes or fraction bars) laid over another text places each of its runs of
// "─" from the measured letters of that text rather than from its own tabs and spaces: a stroke
// runs through the term of the row it falls on, the contents of a bracket or a piece standing
// apart; a bar spans the numerator above it and the denominator below, between their rows. Its
// other letters (the "=" between two bars) are centred in the gap between the marks beside them.
// Where the text below has no such row yet, the marks stay where their tabs put them.
//
// Layouts are kept while they are used, so that a page typed one character a frame lays out
// only the text that changed.
class Typesetter {
 public:
  explicit Typesetter(FontMetrics& metrics) : metrics_(metrics) {}

  // Adds the text's runs or glyphs, in `color`, to `out`; `pixelScale` turns its logical sizes
  // into pixels.
  void place(const TextPart& text, const PixelBox& box, float pixelScale, Color color,
             CommandList& out);
  // Places the marks of `marks` over `base`, both at `pixelScale`.
  void placeMarks(const TextPart& marks, const PixelBox& box, const TextPart& base,
                  const PixelBox& baseBox, float pixelScale, Color color, CommandList& out);
  // Where the texts placed next can show, left to right in the pixels of their boxes: a line
  // that does not wrap is laid out only as far as it can reach into it, however long it is.
  // Both 0 (the default) lay out every line whole.
  void showWithin(float left, float right) {
    shownLeft_ = left;
    shownRight_ = right;
  }
  // How far right and down the text's letters reach when placed so; none for a text that draws
  // no letter.
  std::optional<PixelPoint> reach(const TextPart& text, const PixelBox& box, float pixelScale);
  // Call once per drawn frame.
  void endFrame();

 private:
  struct Layout {
    std::vector<TextLine> lines;
    std::uint64_t lastUsed = 0;
  };
  const Layout& layOut(const TextPart& text, const PixelBox& box, int pixels, float cell);

  // A drawn letter: its pen position and advance, on a row whose letter box starts at `top`.
  struct Letter {
    char32_t character = 0;
    float left = 0, right = 0;
  };
  struct Row {
    float top = 0;
    std::vector<Letter> letters;  // without spaces, left to right
  };
  struct Setting {
    int pixels = 0;
    float cell = 0;     // a monospace cell; 0 for a proportional font
    float space = 0;    // the advance of a space
    float letters = 0;  // the height of the letter box
    std::vector<Row> rows;
  };
  // Where the text's letters fall in its box; nothing where it is not drawn.
  std::optional<Setting> set(const TextPart& text, const PixelBox& box, float pixelScale);
  void write(const TextPart& text, int pixels, std::string_view piece, float x, float y, bool glyph,
             float width, float height, Color color, CommandList& out);

  FontMetrics& metrics_;
  std::unordered_map<std::string, Layout> layouts_;
  std::uint64_t frame_ = 0;
  float shownLeft_ = 0, shownRight_ = 0;
};

}  // namespace engine
