/*
 * Turns a text and its box into draw commands in pixels. The broken lines come from a cache in
 * layOut; set turns them into letter positions, which reach measures, placeMarks compares and
 * place draws for a monospace font, while place writes a proportional font run by run straight
 * from the lines. The range given to showWithin shapes the layout, so it has to be set before the
 * texts it is meant for. endFrame counts the frames by which the cache ages, so layouts would pile
 * up if it were not called.
 */
#include "engine/typesetter.h"

#include <algorithm>
#include <cmath>

#include "platform/format.h"

namespace engine {
namespace {

// A layout goes when it has been unused for more than this many frames, and endFrame looks on each
// 60th frame, so it goes 181 to 240 frames after its last use.
constexpr std::uint64_t keptFrames = 180;

// The top of a block of lines in its box, and the left of one line in it, as the text aligns.
float blockTop(const TextPart& text, const PixelBox& box, float block) {
  // A block taller than its box gives a negative difference and sticks out equally at both ends: a
  // block of 140 in a box of 100 starts 20 above it.
  if (text.verticalAlign == Align::Center) return box.y + (box.h - block) / 2;
  if (text.verticalAlign == Align::End) return box.y + box.h - block;
  return box.y;
}
float lineLeft(const TextPart& text, const PixelBox& box, float width) {
  if (text.align == Align::Center) return box.x + (box.w - width) / 2;
  if (text.align == Align::End) return box.x + box.w - width;
  return box.x;
}

}  // namespace

// The reference returned stays good until endFrame drops the layout, since an unordered_map does
// not move its elements when it grows.
const Typesetter::Layout& Typesetter::layOut(const TextPart& text, const PixelBox& box, int pixels,
                                             float cell) {
  // A width of 0 stands for a text that does not wrap, so a box without width leaves its lines
  // unbroken as well.
  float wrapWidth = text.wrap && box.w > 0 ? box.w : 0.0f;
  float tabStop = text.tabColumns * (cell > 0 ? cell : metrics_.digitAdvance(text.font, pixels));
  // A line is laid out across what shows, and as far again as its box starts left of it (in
  // steps, so that a text moving about there keeps its layout). A centred line or one aligned
  // to the end moves left as it grows: one wider than what shows shows its start.
  constexpr float shownStep = 256;
  float before = std::max(0.0f, shownLeft_ - box.x);
  // With 0 to 1920 showing and a box at -300, the width is 1920 + 2 × 256 = 2432. A box at -500
  // gives 2432 too and finds the same layout, while one at -520 needs a third step.
  float shownWidth = shownRight_ > shownLeft_
                         ? shownRight_ - shownLeft_ + std::ceil(before / shownStep) * shownStep
                         : 0.0f;
  // The key holds what goes into layOutText and its measure; alignment is applied afterwards and
  // stays out. The text comes last because it may hold slashes itself, while the fields before it
  // are numbers. The wrap width is rounded, so boxes that differ by a fraction of a pixel can
  // share the lines of the first.
  std::string key = std::to_string(static_cast<int>(text.font)) + "/" + std::to_string(pixels) +
                    "/" + std::to_string(std::lround(wrapWidth)) + "/" + std::to_string(tabStop) +
                    "/" + std::to_string(cell) + "/" + std::to_string(std::lround(shownWidth)) +
                    "/" + text.value;
  auto [found, added] = layouts_.try_emplace(key);
  // Stamped before the early return, so that a hit counts as a use and keeps the layout from
  // endFrame.
  found->second.lastUsed = frame_;
  if (!added) return found->second;
  // With a cell, a piece is as wide as its number of code points, whatever they are, which matches
  // the one cell that set gives each letter.
  Measure measure = [&](std::string_view piece) -> float {
    if (cell > 0) return cell * static_cast<float>(platform::decodeUtf8(piece).size());
    return metrics_.width(text.font, pixels, piece);
  };
  found->second.lines =
      layOutText(text.value, LayoutRules{wrapWidth, tabStop, shownWidth}, measure);
  return found->second;
}

std::optional<Typesetter::Setting> Typesetter::set(const TextPart& text, const PixelBox& box,
                                                   float pixelScale) {
  if (text.value.empty()) return std::nullopt;
  float exact = text.size * pixelScale;
  // Written as a negation so that a size that is not a number is refused as well.
  if (!(exact >= 1) || exact > 2000) return std::nullopt;
  Setting setting;
  // A size of 15.6 draws with a font of 16 pixels, but with a cell ratio of 0.6 the cell is 9.36,
  // not 9.6. Over 80 columns the rounded size would shift the text by 19 pixels.
  setting.pixels = static_cast<int>(std::lround(exact));
  // The cell follows the exact size, not the whole one, so that columns keep their places as
  // the scale changes.
  setting.cell = metrics_.cellRatio(text.font) * exact;
  // placeMarks uses this as its measure of whether two pieces of a row stand apart.
  setting.space = setting.cell > 0 ? setting.cell : metrics_.width(text.font, setting.pixels, " ");
  setting.letters = metrics_.height(text.font, setting.pixels);
  const Layout& layout = layOut(text, box, setting.pixels, setting.cell);

  float slot = text.linePixels() * pixelScale;
  float top = blockTop(text, box, slot * static_cast<float>(layout.lines.size()));
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    // A line without letters still gets its row, so that row numbers equal line numbers;
    // placeMarks pairs the rows of two texts by number.
    Row& row = setting.rows.emplace_back();
    // With slots of 30 and letters 24 high, the third line of a block at 100 has its letters at
    // 100 + 60 + 3 = 163.
    row.top = top + slot * static_cast<float>(i) + (slot - setting.letters) / 2;
    float x = lineLeft(text, box, line.width);
    for (const TextRun& run : line.runs) {
      float pen = x + run.x;
      std::string before;
      for (char32_t letter : platform::decodeUtf8(run.text)) {
        // In a proportional font a letter's advance is the width of the run up to and including
        // it, less the width before it, so that kerning with the letters before is counted. If "A"
        // measures 10 and "AV" 18, the V gets 8, whatever it measures alone. Each letter costs two
        // measurements of a growing string.
        float advance = setting.cell;
        if (setting.cell <= 0) {
          std::string through = before;
          platform::appendUtf8(through, letter);
          advance = metrics_.width(text.font, setting.pixels, through) -
                    metrics_.width(text.font, setting.pixels, before);
          before = std::move(through);
        }
        // A space draws nothing but still moves the pen, so it shows later as a gap between two
        // letters.
        if (letter != U' ') row.letters.push_back({letter, pen, pen + advance});
        pen += advance;
      }
    }
  }
  return setting;
}

std::optional<PixelPoint> Typesetter::reach(const TextPart& text, const PixelBox& box,
                                            float pixelScale) {
  std::optional<Setting> setting = set(text, box, pixelScale);
  if (!setting) return std::nullopt;
  std::optional<PixelPoint> far;
  for (const Row& row : setting->rows)
    for (const Letter& letter : row.letters) {
      // Starts from the first letter rather than from 0, so that a text lying wholly left of or
      // above the origin reports its own edge. Rows without letters do not count.
      if (!far) far = PixelPoint{letter.right, row.top + setting->letters};
      far->x = std::max(far->x, letter.right);
      far->y = std::max(far->y, row.top + setting->letters);
    }
  return far;
}

void Typesetter::write(const TextPart& text, int pixels, std::string_view piece, float x, float y,
                       bool glyph, float width, float height, Color color, CommandList& out) {
  DrawText& command = out.add<DrawText>();
  command.font = text.font;
  command.pixels = pixels;
  command.text.assign(piece);
  command.x = x;
  command.y = y;
  command.glyph = glyph;
  command.color = color;
  command.width = width;
  command.height = height;
}

void Typesetter::place(const TextPart& text, const PixelBox& box, float pixelScale, Color color,
                       CommandList& out) {
  if (color.a == 0) return;
  float exact = text.size * pixelScale;
  // These are the limits that set applies, so the setting read below is sure to hold a value.
  if (text.value.empty() || !(exact >= 1) || exact > 2000) return;
  int pixels = static_cast<int>(std::lround(exact));
  float cell = metrics_.cellRatio(text.font) * exact;
  if (cell > 0) {
    std::optional<Setting> setting = set(text, box, pixelScale);
    std::string character;
    for (const Row& row : setting->rows)
      for (const Letter& letter : row.letters) {
        character.clear();
        platform::appendUtf8(character, letter.character);
        write(text, pixels, character, letter.left, row.top, true, cell, setting->letters, color,
              out);
      }
    return;
  }
  // A proportional text is written a run at a time, as its font's kerning joins the letters.
  const Layout& layout = layOut(text, box, pixels, cell);
  // The same vertical arithmetic as in set, so that monospace and proportional texts with one line
  // spacing share their lines. Going through set would measure each letter for nothing here.
  float slot = text.linePixels() * pixelScale;
  float letters = metrics_.height(text.font, pixels);
  float top = blockTop(text, box, slot * static_cast<float>(layout.lines.size()));
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    float y = top + slot * static_cast<float>(i) + (slot - letters) / 2;
    float x = lineLeft(text, box, line.width);
    for (const TextRun& run : line.runs)
      write(text, pixels, run.text, x + run.x, y, false, run.width, letters, color, out);
  }
}

namespace {

constexpr char32_t markLetter = U'─';

struct Span {
  float left = 0, right = 0;
  // Negative where the spans stand apart, and then the size of the gap: 0 to 10 against 14 to 20
  // gives -4.
  float overlap(const Span& other) const {
    return std::min(right, other.right) - std::max(left, other.left);
  }
  float centre() const { return (left + right) / 2; }
};

// The letters of a row in pieces that stand apart: more than a space between them.
template <class Letter>
std::vector<std::vector<Letter>> piecesOf(const std::vector<Letter>& letters, float space) {
  std::vector<std::vector<Letter>> pieces;
  for (const Letter& letter : letters) {
    // The limit lies between one space and two. With a cell of 10, a gap of 10 keeps two words in
    // one piece, and a gap of 20 starts a new one.
    if (pieces.empty() || letter.left - pieces.back().back().right > space * 1.5f)
      pieces.emplace_back();
    pieces.back().push_back(letter);
  }
  return pieces;
}

// A template because Letter is private to Typesetter and cannot be named out here. The letters
// must not be empty.
template <class Letter>
Span spanOf(const std::vector<Letter>& letters) {
  return {letters.front().left, letters.back().right};
}

// The span that `nominal` falls on most, or the nearest where it falls on none.
const Span* bestFor(const Span& nominal, const std::vector<Span>& spans) {
  // Stays null when there are no spans, which the callers check.
  const Span* best = nullptr;
  for (const Span& span : spans) {
    if (!best) {
      best = &span;
      continue;
    }
    float gain = span.overlap(nominal), kept = best->overlap(nominal);
    bool closer =
        std::abs(span.centre() - nominal.centre()) < std::abs(best->centre() - nominal.centre());
    // For a nominal span of 20 to 40, a span of 30 to 60 overlaps by 10 and beats one of 0 to 25,
    // which overlaps by 5. Where neither overlaps, a later span wins if its gap is smaller or its
    // centre is nearer.
    if (gain > kept || (gain == kept && closer) || (kept <= 0 && gain <= 0 && closer)) best = &span;
  }
  return best;
}

}  // namespace

void Typesetter::placeMarks(const TextPart& marks, const PixelBox& box, const TextPart& base,
                            const PixelBox& baseBox, float pixelScale, Color color,
                            CommandList& out) {
  if (color.a == 0) return;
  std::optional<Setting> own = set(marks, box, pixelScale);
  // Marks in a proportional font have no cell to build a stroke from, so they are placed as plain
  // text.
  if (!own || own->cell <= 0) return place(marks, box, pixelScale, color, out);
  std::optional<Setting> under = set(base, baseBox, pixelScale);

  // The terms a stroke may cancel on a row: what a bracket holds, or a piece without one.
  auto terms = [&](const Row& row) {
    std::vector<Span> spans;
    for (const auto& piece : piecesOf(row.letters, under->space)) {
      // An index past the end means that no bracket is open. In "2(a+b)" the bracket opens at 1
      // and closes at 5, so the term runs from letter 2 to letter 4, and the 2 outside is no term.
      // "()" gives none, and nested brackets give the innermost contents, as a second "(" replaces
      // the first.
      std::size_t open = piece.size();
      bool bracketed = false;
      for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i].character == U'(') open = i;
        if (piece[i].character == U')' && open + 1 < i) {
          spans.push_back({piece[open + 1].left, piece[i - 1].right});
          bracketed = true;
        }
        if (piece[i].character == U')') open = piece.size();
      }
      if (!bracketed) spans.push_back(spanOf(piece));
    }
    return spans;
  };
  auto pieces = [&](const Row& row) {
    std::vector<Span> spans;
    for (const auto& piece : piecesOf(row.letters, under->space)) spans.push_back(spanOf(piece));
    return spans;
  };
  auto rowOf = [&](std::size_t r) -> const Row* {
    // The null returned here also guards the two lambdas above, which read `under` without
    // checking it.
    return under && r < under->rows.size() && !under->rows[r].letters.empty() ? &under->rows[r]
                                                                              : nullptr;
  };

  std::string character;
  auto glyph = [&](char32_t letter, float x, float top) {
    character.clear();
    platform::appendUtf8(character, letter);
    write(marks, own->pixels, character, x, top, true, own->cell, own->letters, color, out);
  };
  for (std::size_t r = 0; r < own->rows.size(); ++r) {
    const Row& row = own->rows[r];
    // The row in groups of letters: runs of marks, and the letters between them.
    struct Group {
      bool mark = false;
      std::vector<Letter> letters;
      Span at;  // where it is drawn
    };
    std::vector<Group> groups;
    for (const Letter& letter : row.letters) {
      bool mark = letter.character == markLetter;
      // Neighbouring letters touch, apart from rounding, and one skipped space leaves a whole
      // cell, so half a cell tells the two apart.
      if (groups.empty() || groups.back().mark != mark ||
          letter.left - groups.back().letters.back().right > own->cell / 2)
        groups.push_back({mark, {}, {}});
      groups.back().letters.push_back(letter);
    }
    float centre = row.top + own->letters / 2;  // of the letter box, where "─" lies
    // A bar is typed on the row of its denominator, so its numerator is on the row before.
    const Row* on = rowOf(r);
    const Row* above = r > 0 ? rowOf(r - 1) : nullptr;
    if (marks.marks == Marks::Strokes && on) centre = on->top + under->letters / 2;
    // Halfway between the bottom of the numerator's letters and the top of the denominator's: with
    // letters 20 high at 100 and 130, the bar lies at 125.
    if (marks.marks == Marks::Bars && on && above)
      centre = (above->top + under->letters + on->top) / 2;
    for (Group& group : groups) {
      group.at = spanOf(group.letters);
      if (!group.mark) continue;
      Span nominal = group.at;
      if (marks.marks == Marks::Strokes && on) {
        std::vector<Span> spans = terms(*on);
        if (const Span* term = bestFor(nominal, spans)) group.at = *term;
      }
      if (marks.marks == Marks::Bars && (on || above)) {
        std::optional<Span> fraction;
        for (const Row* part : {above, on}) {
          if (!part) continue;
          std::vector<Span> spans = pieces(*part);
          const Span* piece = bestFor(nominal, spans);
          if (!piece) continue;
          // A numerator at 40 to 80 over a denominator at 50 to 120 gives a bar from 40 to 120.
          // Where one of them is missing, the other sets the bar alone.
          fraction = fraction ? Span{std::min(fraction->left, piece->left),
                                     std::max(fraction->right, piece->right)}
                              : *piece;
        }
        if (fraction) group.at = *fraction;
      }
    }
    // A second pass, because letters between two marks need the final place of the mark on their
    // right as well.
    for (std::size_t g = 0; g < groups.size(); ++g) {
      Group& group = groups[g];
      float top = centre - own->letters / 2;
      if (group.mark) {
        // Cells side by side from the term's left, the last one ending at its right.
        float length = group.at.right - group.at.left;
        // A term 35 wide with a cell of 10 takes 4 cells, at 0, 10, 20 and 25: the last overlaps
        // its neighbour instead of running past the term. The small slack keeps a rounding error
        // from adding a cell to a length of exactly 30. A term narrower than a cell gets one,
        // which sticks out on its left.
        int cells = std::max(1, static_cast<int>(std::ceil(length / own->cell - 1e-3f)));
        for (int k = 0; k < cells; ++k)
          glyph(markLetter,
                k + 1 == cells ? group.at.right - own->cell
                               : group.at.left + own->cell * static_cast<float>(k),
                top);
        continue;
      }
      // Letters with a mark on one side only, or on none, stay where their text put them. Between
      // a bar ending at 80 and one starting at 140, an "=" centred at 100 moves right by 10.
      float shift = 0;
      if (g > 0 && g + 1 < groups.size() && groups[g - 1].mark && groups[g + 1].mark)
        shift = (groups[g - 1].at.right + groups[g + 1].at.left) / 2 - group.at.centre();
      for (const Letter& letter : group.letters) glyph(letter.character, letter.left + shift, top);
    }
  }
}

void Typesetter::endFrame() {
  ++frame_;
  // The sweep looks at each layout kept, so it is not done on every frame.
  if (frame_ % 60 != 0) return;
  std::erase_if(layouts_, [&](auto& item) { return frame_ - item.second.lastUsed > keptFrames; });
}

}  // namespace engine
