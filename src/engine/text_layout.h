#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A piece of one line that is drawn in one go: text without tabs or line breaks, starting
// `x` pixels from the line's start.
struct TextRun {
  std::string text;
  float x = 0;
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;  // from the line's start to the end of its last run
};

struct LayoutRules {
  float wrapWidth = 0;  // break lines between words to stay within this width; 0 never breaks
  float tabStop = 0;    // a tab moves on to the next multiple of this width
  // A line that does not wrap is cut to its start that reaches past this width (visibleStart):
  // what lies beyond could never show. 0 keeps every line whole.
  float shownWidth = 0;
};

// Width in pixels of a text without tabs or line breaks.
using Measure = std::function<float(std::string_view)>;

// The start of a UTF-8 line that reaches past `width`: up to the first character that ends
// beyond it, and one more, whose overhang may reach back; the whole line where it is no wider.
// Cut between characters. `widthOf` measures starts of the line, none of them much longer than
// the one returned, so that a line of a megabyte costs no more than one of a screenful.
std::string_view visibleStart(std::string_view line, float width, const Measure& widthOf);

// Breaks UTF-8 text into lines: at every line break and, where the rules ask, between words
// (a word wider than the whole width is broken between its characters). Spaces at a break are
// dropped; spaces at the start of a line the text begins itself are kept, so that columns made
// of spaces line up.
std::vector<TextLine> layOutText(std::string_view text, const LayoutRules& rules,
                                 const Measure& measure);

}  // namespace engine
