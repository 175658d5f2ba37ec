/*
 * Checks text layout, canvas-to-window mapping and the rounding of pointer values with plain
 * numbers, needing neither a window nor a font. The layout tests pass a measuring function that
 * gives each character a fixed width, so expected positions can be worked out by hand. Laid-out
 * lines are flattened into strings, which lets a table of cases compare text, run positions and
 * line count in one go. The viewport and pointer tests call their functions directly and share no
 * state with the layout tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pointer.h"
#include "engine/text_layout.h"
#include "engine/viewport.h"
#include "platform/format.h"

namespace {

using engine::LayoutRules;
using engine::TextLine;

// Every character is 10 pixels wide, as in a monospace font.
const engine::Measure tenEach = [](std::string_view text) {
  return 10.0f * static_cast<float>(platform::decodeUtf8(text).size());
};

// A line as its runs: "text@x" joined by " | ".
std::string describe(const TextLine& line) {
  // A line without runs stays an empty string, which is how the cases below spell a blank line.
  std::string out;
  for (const engine::TextRun& run : line.runs) {
    if (!out.empty()) out += " | ";
    // The cast drops the fraction: the tenth stop of 23.429 lies at 234.29 and reads as 234, while
    // stops rounded to 23 would give 230.
    out += run.text + "@" + std::to_string(static_cast<int>(run.x));
  }
  return out;
}

std::vector<std::string> layOut(const std::string& text, LayoutRules rules) {
  std::vector<std::string> lines;
  for (const TextLine& line : engine::layOutText(text, rules, tenEach))
    lines.push_back(describe(line));
  return lines;
}

}  // namespace

TEST(TextLayout, BreaksLinesAsTheTextAsks) {
  struct Case {
    const char* why;
    std::string text;
    LayoutRules rules;
    std::vector<std::string> lines;
  };
  // Rules are filled by position: wrap width, tab stop distance, then the width that shows; a zero
  // wrap or visible width sets no limit. With 35 showing, "d" spans 30 to 40 and crosses the edge,
  // so "e" is the last character kept.
  const std::vector<Case> cases{
      {"line breaks, blank lines kept", "ab\n\ncd\n", {}, {"ab@0", "", "cd@0", ""}},
      {"no wrap: one long line", "aaa bbb ccc", {}, {"aaa bbb ccc@0"}},
      {"wrap between words, spaces at the break dropped",
       "aaa bbb  ccc",
       {75, 0},
       {"aaa bbb@0", "ccc@0"}},
      {"a word exactly at the width fits", "aaaa bbbb", {40, 0}, {"aaaa@0", "bbbb@0"}},
      {"a word wider than the line is broken", "abcdefgh", {30, 0}, {"abc@0", "def@0", "gh@0"}},
      {"leading spaces of a line are kept", "  a\n     b", {}, {"  a@0", "     b@0"}},
      {"tabs go to the next stop", "\t\tx\ty", {0, 25}, {"x@50 | y@75"}},
      {"a tab at a stop moves to the next", "ab\tc", {0, 20}, {"ab@0 | c@40"}},
      {"fractional stops do not drift", "\t\t\t\t\t\t\t\t\t\t-", {0, 23.429f}, {"-@234"}},
      {"characters, not bytes, are measured", "₁₂ ─", {30, 0}, {"₁₂@0", "─@0"}},
      {"a line no wider than what shows is whole",
       "abcde\nabcdef",
       {0, 0, 50},
       {"abcde@0", "abcdef@0"}},
      {"past what shows: through the character that crosses, and one more",
       "abcdefghij",
       {0, 0, 35},
       {"abcde@0"}},
      {"cut between characters", "₁₂₃₄₅₆₇₈", {0, 0, 25}, {"₁₂₃₄@0"}},
      {"a tab's gap counts", "a\tbcdefgh", {0, 40, 45}, {"a@0 | bc@40"}},
      {"every line of a text on its own", "abcdef\nab", {0, 0, 15}, {"abc@0", "ab@0"}},
      {"a wrapped text is not cut", "abcdef", {30, 0, 15}, {"abc@0", "def@0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(layOut(c.text, c.rules), c.lines) << c.why;
}

// A line of a megabyte is measured only about as far as it can show, each time it is laid out.
TEST(TextLayout, ALongLineIsMeasuredOnlyAsFarAsItShows) {
  std::string line;
  while (line.size() < (std::size_t{1} << 20)) line += "P·V = k ";
  // Adds up bytes over all calls, so measuring the same stretch repeatedly counts each time.
  std::size_t measured = 0;
  engine::Measure counting = [&](std::string_view text) {
    measured += text.size();
    return tenEach(text);
  };
  std::vector<TextLine> lines = engine::layOutText(line, {0, 0, 1920}, counting);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].runs.size(), 1u);
  // 192 characters fill 1920 pixels exactly, the 193rd crosses the edge and one more follows.
  EXPECT_EQ(platform::decodeUtf8(lines[0].runs[0].text).size(), 194u);
  EXPECT_LT(measured, std::size_t{16} << 10);
}

TEST(TextLayout, TypingOneMoreCharacterNeverReflowsEarlierLines) {
  const std::string text = "Notice that decompressing the syringe makes bigger volume";
  std::vector<std::string> previous;
  for (std::size_t length = 1; length <= text.size(); ++length) {
    std::vector<std::string> lines = layOut(text.substr(0, length), {120, 0});
    // The last earlier line is left out because its final word may still grow and move down.
    // Adding one to the index, rather than subtracting from the size, keeps the empty first round
    // from wrapping around.
    for (std::size_t i = 0; i + 1 < previous.size(); ++i)
      ASSERT_EQ(lines[i], previous[i]) << "at length " << length;
    previous = lines;
  }
}

TEST(Viewport, LetterboxesTheCanvasAndMapsPointsBothWays) {
  struct Case {
    int width, height;
    float scale, left, top;
  };
  // The smaller ratio sets the scale and the spare space is halved: 2400 wide leaves 480, so 240
  // on the left.
  for (Case c : {Case{1920, 1080, 1, 0, 0}, Case{3840, 2160, 2, 0, 0},
                 Case{1000, 1000, 1000 / 1920.0f, 0, (1000 - 1080 * 1000 / 1920.0f) / 2},
                 Case{2400, 1080, 1, 240, 0}}) {
    engine::Viewport view = engine::Viewport::fit(c.width, c.height);
    EXPECT_FLOAT_EQ(view.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_NEAR(view.left, c.left, 1e-3);
    EXPECT_NEAR(view.top, c.top, 1e-3);
    // The canvas's top-left corner, its centre, and a point right of and below the centre.
    platform::Vector2 corner = view.toPixels({-960, 540});
    EXPECT_NEAR(corner.x, c.left, 1e-3);
    EXPECT_NEAR(corner.y, c.top, 1e-3);
    // toCanvas takes a pixel's index and answers for its centre, so half a pixel comes off first
    // to get the same point back.
    platform::Vector2 back =
        view.toCanvas(view.toPixels({300, -200}).x - 0.5f, view.toPixels({300, -200}).y - 0.5f);
    EXPECT_NEAR(back.x, 300, 1e-3);
    EXPECT_NEAR(back.y, -200, 1e-3);
  }
}

TEST(Pointer, TakesTheValueWithTheFewestDecimalsInThePixel) {
  struct Case {
    float low, high, simplest;
  };
  // Between 2.6255 and 2.6345 no one-decimal value fits, so two decimals give 2.63. Where several
  // fit, as from 0.2 to 0.9, one near the middle is expected.
  for (Case c : {Case{1.9955f, 2.0045f, 2}, Case{2.6255f, 2.6345f, 2.63f}, Case{0.2f, 0.9f, 0.5f},
                 Case{-0.004f, 0.004f, 0}, Case{3.1401f, 3.1404f, 3.1402f}, Case{2.5f, 2.5f, 2.5f}})
    EXPECT_FLOAT_EQ(engine::simplestWithin(c.low, c.high), c.simplest) << c.low << ".." << c.high;
}
