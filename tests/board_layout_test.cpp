#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/drawing.h"
#include "engine/layout.h"
#include "harness.h"
#include "memory_fonts.h"

namespace {

struct Glyph {
  std::string text;
  float left, right, top, bottom;
  float middle() const { return (top + bottom) / 2; }
};

// The monospace glyphs the frame draws, on the 1920×1080 canvas in pixels.
std::vector<Glyph> glyphs(engine::Drawing& drawing, const engine::World& world) {
  std::vector<Glyph> found;
  for (const auto& command : drawing.draw(world, nullptr, 1920, 1080))
    if (const auto* text = std::get_if<engine::DrawText>(&command); text && text->glyph)
      found.push_back(
          {text->text, text->x, text->x + text->width, text->y, text->y + text->height});
  return found;
}

// The glyphs that showing `marks` adds to the frame, with every other text of marks hidden.
std::vector<Glyph> marksOf(engine::Drawing& drawing, AppHarness& app, engine::Object* marks,
                           const std::vector<engine::Object*>& all) {
  for (engine::Object* o : all) o->setActive(o == marks);
  std::vector<Glyph> drawn = glyphs(drawing, app.world());
  for (engine::Object* o : all) o->setActive(true);
  std::erase_if(drawn, [](const Glyph& g) { return g.text != "─"; });
  return drawn;
}

// Marks side by side on one level, one run each.
std::vector<Glyph> runsOf(std::vector<Glyph> marks) {
  std::sort(marks.begin(), marks.end(), [](const Glyph& a, const Glyph& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  std::vector<Glyph> runs;
  for (const Glyph& g : marks) {
    if (!runs.empty() && runs.back().top == g.top && g.left <= runs.back().right + 0.5f)
      runs.back().right = std::max(runs.back().right, g.right);
    else
      runs.push_back(g);
  }
  return runs;
}

// The letters of the solution on the row whose letter box holds `y`.
std::vector<Glyph> rowAt(const std::vector<Glyph>& letters, float y) {
  std::vector<Glyph> row;
  for (const Glyph& g : letters)
    if (g.top <= y && y <= g.bottom) row.push_back(g);
  std::sort(row.begin(), row.end(), [](const Glyph& a, const Glyph& b) { return a.left < b.left; });
  return row;
}

// The letters under a span, with a space where they stand a cell apart.
std::string textUnder(const std::vector<Glyph>& row, const Glyph& span) {
  std::string text;
  const Glyph* last = nullptr;
  for (const Glyph& g : row) {
    if (g.right <= span.left || g.left >= span.right) continue;
    if (last && g.left - last->right > (g.right - g.left) / 2) text += ' ';
    text += g.text;
    last = &g;
  }
  return text;
}

struct Board {
  const char* scene;
  const char* extreme;
  std::string script;
  const char* cancelled;  // the line of the solution that gives the term the strokes cancel
  int bars;
};

std::string freeRun(const std::string& initial, const std::string& final) {
  return "frames 3\ntap \"Skip Lesson\"\nframes 1\n" + initial +
         "\ntap \"Set Initial\"\nframes 60\n" + final + "\ntap \"Get Final\"\nframes 900";
}

}  // namespace

// Each lesson's worked solution in the free mode, at the ends of what its controls reach, laid
// out with the fonts it is drawn with: every letter stays inside the board's frame, each stroke
// covers the whole of the term it cancels and nothing beside it, and each fraction bar lies
// between its numerator and denominator, covering both whole. In classroom mode too, where the
// board's letters are as large as they fit, and never smaller than without it.
TEST(Board, StrokesAndBarsFallOnTheirTermsAtTheEndsOfTheControls) {
  const std::vector<Board> boards{
      {"Syringe Selected", "smallest to largest",
       freeRun("slide \"Slider\" 1", "slide \"Slider\" 4"), "V₂ = ", 2},
      {"Syringe Selected", "largest to smallest",
       freeRun("slide \"Slider\" 4", "slide \"Slider\" 1"), "V₂ = ", 2},
      {"Air Balloon Selected", "coolest to hottest",
       freeRun("slide \"Thermo Slider\" 1", "slide \"Thermo Slider\" 5"), "T₂ = ", 4},
      {"Air Balloon Selected", "hottest to coolest",
       freeRun("slide \"Thermo Slider\" 5", "slide \"Thermo Slider\" 1"), "T₂ = ", 4},
      {"Ball Selected", "coldest to hottest",
       freeRun("tap \"Ice Cubes\"\nframes 3000", "tap \"Candle\"\nframes 6000"), "T₂ = ", 4},
      {"Ball Selected", "hottest to coldest",
       freeRun("tap \"Candle\"\nframes 3000", "tap \"Ice Cubes\"\nframes 6000"), "T₂ = ", 4},
      {"Pressure Cooker Selected", "cold to boiling on high",
       freeRun("",
               "tap \"Switcher\"\nframes 40\ntap \"Switcher\"\nframes 40\n"
               "tap \"Switcher\"\nframes 3000"),
       "T₂ = ", 4},
      {"Spray Paint Selected", "a long spray", freeRun("", "tap \"Trigger\"\nframes 6000"),
       "P₂ = ", 2},
  };
  MemoryFonts fonts;
  for (const Board& board : boards) {
    std::optional<float> plainHeight;
    for (bool classroom : {false, true}) {
      SCOPED_TRACE(std::string(board.scene) + ", " + board.extreme +
                   (classroom ? ", classroom" : ""));
      AppHarness app(board.scene);
      app.world().setClassroom(classroom);
      app.run(board.script);
      std::vector<engine::Object*> marks;
      engine::Object* strokes = nullptr;
      engine::Object* bars = nullptr;
      std::string given;
      app.world().forEachObject([&](engine::Object& o) {
        const engine::TextPart* text = o.textPart();
        if (!text || !o.activeInHierarchy() || !o.parent() ||
            o.parent()->name() != "Solution Board")
          return;
        if (text->marks == engine::Marks::None) {
          std::string rows = text->value + "\n";
          for (std::size_t at = 0, end; (end = rows.find('\n', at)) != std::string::npos;
               at = end + 1)
            if (std::string row = rows.substr(at, end - at); row.starts_with(board.cancelled))
              given = row.substr(std::string(board.cancelled).size());
          return;
        }
        marks.push_back(&o);
        (text->marks == engine::Marks::Strokes ? strokes : bars) = &o;
      });
      ASSERT_TRUE(strokes && bars);
      ASSERT_FALSE(given.empty()) << "the solution was not written out";

      engine::Drawing drawing(fonts.metrics());
      std::vector<Glyph> letters = glyphs(drawing, app.world());
      std::vector<Glyph> strokeRuns = runsOf(marksOf(drawing, app, strokes, marks));
      std::vector<Glyph> barRuns = runsOf(marksOf(drawing, app, bars, marks));
      for (engine::Object* o : marks) o->setActive(false);
      letters = glyphs(drawing, app.world());
      for (engine::Object* o : marks) o->setActive(true);

      // Inside the frame's border (28 of the board picture's units) and below its highlight.
      engine::Rect frame = engine::rectOf(app.object("Solution Board"));
      float left = 960 + frame.left + 28, right = 960 + frame.right - 28;
      float top = 540 - frame.top + 48, bottom = 540 - frame.bottom - 28;
      std::vector<Glyph> onBoard;
      for (const Glyph& g : letters)
        if (g.left >= 960 + frame.left && g.right <= 960 + frame.right) onBoard.push_back(g);
      ASSERT_FALSE(onBoard.empty());
      float height = onBoard.front().bottom - onBoard.front().top;
      if (classroom) {
        EXPECT_GE(height, *plainHeight) << "the classroom's board is smaller";
      }
      plainHeight = height;
      for (const Glyph& g : onBoard) {
        EXPECT_GE(g.left, left) << g.text;
        EXPECT_LE(g.right, right) << g.text;
        EXPECT_GE(g.top, top) << g.text;
        EXPECT_LE(g.bottom, bottom) << g.text;
      }
      for (const std::vector<Glyph>* runs : {&strokeRuns, &barRuns})
        for (const Glyph& run : *runs) {
          EXPECT_GE(run.left, left);
          EXPECT_LE(run.right, right);
        }

      ASSERT_EQ(strokeRuns.size(), 2u);
      for (const Glyph& stroke : strokeRuns) {
        std::vector<Glyph> row = rowAt(onBoard, stroke.middle());
        ASSERT_FALSE(row.empty()) << "a stroke through no row";
        EXPECT_EQ(textUnder(row, stroke), given) << "the stroke misses the term it cancels";
        for (const Glyph& g : row) {
          bool under = g.right > stroke.left && g.left < stroke.right;
          EXPECT_TRUE(!under || (g.left >= stroke.left - 1 && g.right <= stroke.right + 1))
              << g.text;
        }
        EXPECT_GT(stroke.middle(), row.front().top + (row.front().bottom - row.front().top) / 4);
        EXPECT_LT(stroke.middle(), row.front().bottom - (row.front().bottom - row.front().top) / 4);
      }

      ASSERT_EQ(barRuns.size(), static_cast<std::size_t>(board.bars));
      for (const Glyph& bar : barRuns) {
        EXPECT_TRUE(rowAt(onBoard, bar.middle()).empty()) << "a bar through a row";
        float slot = onBoard.front().bottom - onBoard.front().top;
        std::vector<Glyph> above = rowAt(onBoard, bar.middle() - slot / 2);
        std::vector<Glyph> below = rowAt(onBoard, bar.middle() + slot / 2);
        for (const auto* row : {&above, &below}) {
          ASSERT_FALSE(row->empty()) << "a bar without a numerator or denominator";
          std::string part = textUnder(*row, bar);
          EXPECT_FALSE(part.empty());
          // The piece under the bar is whole: the letters beside it stand apart from the bar.
          for (const Glyph& g : *row) {
            bool under = g.right > bar.left && g.left < bar.right;
            EXPECT_TRUE(under ? g.left >= bar.left - 1 && g.right <= bar.right + 1
                              : g.right <= bar.left - 8 || g.left >= bar.right + 8)
                << g.text;
          }
        }
      }
    }
  }
}
