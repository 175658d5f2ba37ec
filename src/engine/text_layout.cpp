/*
 * Breaks text into lines of positioned runs, with widths taken from the caller's measure.
 * layOutText hands one paragraph after another to a single LineBreaker, where words gather in
 * run_, a tab or line end moves the run into line_, and a line end moves that into lines_. For
 * text that does not wrap, visibleStart can first cut the paragraph, measuring starts of it with a
 * second breaker through lineWidth.
 */
#include "engine/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/format.h"

namespace engine {
namespace {

bool continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The character boundary at or before `at`; bytes that are no UTF-8 are cut where they fall.
std::size_t boundaryBefore(std::string_view text, std::size_t at) {
  // A UTF-8 character has at most three continuation bytes, so more steps would only cross
  // malformed text.
  for (int back = 0; back < 3 && at > 0 && at < text.size() && continues(text[at]); ++back) --at;
  return at;
}

// The boundary after the character that starts at `at`.
std::size_t boundaryAfter(std::string_view text, std::size_t at) {
  ++at;
  for (int on = 0; on < 3 && at < text.size() && continues(text[at]); ++on) ++at;
  return at;
}

float lineWidth(std::string_view line, float tabStop, const Measure& measure);

// The rules and the measure are kept by reference and must outlive the breaker.
class LineBreaker {
 public:
  LineBreaker(const LayoutRules& rules, const Measure& measure)
      : rules_(rules), measure_(measure) {}

  void paragraph(std::string_view text) {
    if (!wraps() && rules_.shownWidth > 0)
      text = visibleStart(text, rules_.shownWidth, [&](std::string_view start) {
        return lineWidth(start, rules_.tabStop, measure_);
      });
    std::size_t at = 0;
    while (at < text.size()) {
      char c = text[at];
      if (c == '\t') {
        tab();
        ++at;
      } else if (c == ' ') {
        pendingSpaces_ += ' ';
        ++at;
      } else {
        std::size_t end = text.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = text.size();
        word(text.substr(at, end - at));
        at = end;
      }
    }
    endLine();
  }

  std::vector<TextLine> lines() && { return std::move(lines_); }

 private:
  bool wraps() const { return rules_.wrapWidth > 0; }
  // A leading tab alone does not count, as it only sets run_.x.
  bool lineHasText() const { return !run_.text.empty() || !line_.runs.empty(); }

  void word(std::string_view word) {
    std::string candidate = run_.text + pendingSpaces_ + std::string(word);
    // At 10 pixels a character and a width of 100, "aaaa bbbb" takes 90; adding " cc" makes 120,
    // so cc starts a new line without the space.
    if (wraps() && lineHasText() && run_.x + measure_(candidate) > rules_.wrapWidth) {
      endLine();
      candidate = std::string(word);
    }
    pendingSpaces_.clear();
    if (wraps() && run_.x + measure_(candidate) > rules_.wrapWidth && !lineHasText()) {
      breakWord(candidate);
      return;
    }
    run_.text = std::move(candidate);
  }

  // A word wider than the line on its own goes on as many lines as it needs.
  void breakWord(const std::string& word) {
    std::string piece;
    for (char32_t character : platform::decodeUtf8(word)) {
      std::string longer = piece;
      platform::appendUtf8(longer, character);
      // The test for an empty piece puts at least one character on a line, however narrow. At 10
      // pixels a character and a width of 35, abcdefgh becomes abc, def and gh.
      if (!piece.empty() && run_.x + measure_(longer) > rules_.wrapWidth) {
        run_.text = piece;
        endLine();
        piece.clear();
        platform::appendUtf8(piece, character);
      } else {
        piece = std::move(longer);
      }
    }
    // The last piece stays open so that following words can join its line.
    run_.text = piece;
  }

  void tab() {
    run_.text += pendingSpaces_;
    pendingSpaces_.clear();
    // Taken before endRun, which resets run_ and its x.
    float end = run_.x + (run_.text.empty() ? 0 : measure_(run_.text));
    endRun();
    if (rules_.tabStop <= 0) {
      run_.x = end + measure_(" ");
      return;
    }
    // With stops at 40, an end of 50 goes to 80 and one of 80 to 120; the small addend lets an end
    // that rounding left just short of a stop count as on it.
    float stop = (std::floor(end / rules_.tabStop + 1e-4f) + 1) * rules_.tabStop;
    if (wraps() && stop > rules_.wrapWidth && lineHasText()) {
      endLine();
      stop = 0;
    }
    run_.x = stop;
    line_.width = std::max(line_.width, stop);
  }

  void endRun() {
    if (!run_.text.empty()) {
      run_.width = measure_(run_.text);
      line_.width = std::max(line_.width, run_.x + run_.width);
      line_.runs.push_back(std::move(run_));
    }
    run_ = TextRun{};
  }

  void endLine() {
    endRun();
    pendingSpaces_.clear();
    lines_.push_back(std::move(line_));
    line_ = TextLine{};
  }

  const LayoutRules& rules_;
  const Measure& measure_;
  std::vector<TextLine> lines_;
  TextLine line_;
  TextRun run_;
  std::string pendingSpaces_;
};

// The width of a line that does not wrap, with its tabs.
float lineWidth(std::string_view line, float tabStop, const Measure& measure) {
  // A shownWidth of 0 keeps paragraph from calling visibleStart again, and without wrapping there
  // is exactly one line, even for empty text.
  const LayoutRules whole{0, tabStop, 0};  // the breaker keeps a reference to its rules
  LineBreaker breaker(whole, measure);
  breaker.paragraph(line);
  return std::move(breaker).lines().front().width;
}

}  // namespace

std::string_view visibleStart(std::string_view line, float width, const Measure& widthOf) {
  // Starts twice as long each time until one reaches past the width; then halves between the
  // longest that fits and it.
  constexpr std::size_t firstTry = 64;
  // In a long ASCII line at 8 pixels a character and a width of 1000, 64 characters fit and 128 do
  // not; halving ends with fits at 125 and past at 126, and 127 characters are returned.
  std::size_t fits = 0, past = 0;
  for (std::size_t length = firstTry;; length *= 2) {
    if (length >= line.size()) {
      if (widthOf(line) <= width) return line;
      past = line.size();
      break;
    }
    std::size_t end = boundaryBefore(line, length);
    if (widthOf(line.substr(0, end)) > width) {
      past = end;
      break;
    }
    fits = end;
  }
  while (boundaryAfter(line, fits) < past) {
    std::size_t middle = boundaryBefore(line, fits + (past - fits) / 2);
    // Rounding back to a boundary can land on fits; one character forward keeps the range
    // shrinking.
    if (middle <= fits) middle = boundaryAfter(line, fits);
    (widthOf(line.substr(0, middle)) > width ? past : fits) = middle;
  }
  return line.substr(0, past < line.size() ? boundaryAfter(line, past) : past);
}

std::vector<TextLine> layOutText(std::string_view text, const LayoutRules& rules,
                                 const Measure& measure) {
  LineBreaker breaker(rules, measure);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // Text ending in a line break gives one more, empty line, and empty text gives one.
    breaker.paragraph(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::move(breaker).lines();
}

}  // namespace engine
