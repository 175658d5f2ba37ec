/*
 * Walks the focus round several screens with Tab and checks the focus ring's rectangle against the
 * texts drawn on each. AppHarness brings a screen to its state by a script, KeyboardUser sends one
 * Tab per control in the focus order, and the frame is drawn anew after each Tab. The draw
 * commands are searched in paint order: the last picture is taken as the ring, and a text counts
 * against it only if it is not blank, not within the focused control and not covered later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/drawing.h"
#include "engine/focus_order.h"
#include "engine/layout.h"
#include "harness.h"
#include "keyboard_user.h"
#include "memory_fonts.h"

namespace {

// The comparisons are strict, so edges that only touch do not overlap: a ring from x 0 with width
// 10 leaves a text at x 10 alone.
bool overlap(const engine::PixelRect& a, float x, float y, float w, float h) {
  return a.x < x + w && x < a.x + a.w && a.y < y + h && y < a.y + a.h;
}

// The control's rect in pixels of a 1920×1080 frame.
engine::PixelRect pixelsOf(const engine::Object& object) {
  // The rect has its origin mid-frame with y upwards, so left -100 and top 50 become pixel 860,
  // 490. The casts drop fractions.
  engine::Rect r = engine::rectOf(object);
  return {static_cast<int>(r.left + 960), static_cast<int>(540 - r.top),
          static_cast<int>(r.right - r.left), static_cast<int>(r.top - r.bottom)};
}

}  // namespace

// Wherever the focus goes, the ring covers no words but the focused control's own: on screens
// where controls stand close to other texts (the balloon's thermometer scale, the notebook's
// header and rows).
TEST(FocusRing, CoversNoWordsButTheFocusedControlsOwn) {
  struct Screen {
    std::string scene, script;
  };
  const std::string notebook =
      "frames 3\ntap \"Skip Lesson\"\nframes 2\ntap \"Set Initial\"\nframes 60\n"
      "slide \"Slider\" 3\nframes 2\ntap \"Get Final\"\nframes 300\ntap \"Reset Button\"\n"
      "tap \"Set Initial\"\nframes 60\nslide \"Slider\" 2\nframes 2\ntap \"Get Final\"\n"
      "frames 300\ntap \"Notebook Button\"\nframes 30";
  const Screen screens[] = {
      {"Air Balloon Selected", "frames 3\ntap \"Skip Lesson\"\nframes 2"},
      {"Syringe Selected", notebook},
      {"Main Menu", "frames 60"},
      {"Select Scientist", "frames 40\ntap \"Charles Button\"\nframes 30"},
  };
  MemoryFonts fonts;
  engine::Drawing drawing(fonts.metrics());
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.scene);
    AppHarness app(screen.scene);
    KeyboardUser user(app);
    app.run(screen.script);
    std::size_t round = engine::focusOrder(app.world()).size();
    ASSERT_GT(round, 0u);
    for (std::size_t i = 0; i < round; ++i) {
      user.key("Tab");
      const engine::Object& focused = *app.world().keyboard().focused();
      SCOPED_TRACE(focused.path());
      const auto& commands = drawing.draw(app.world(), nullptr, 1920, 1080);
      const engine::DrawPicture* ring = nullptr;  // drawn last, over everything
      for (const engine::DrawCommand& command : commands)
        if (const auto* picture = std::get_if<engine::DrawPicture>(&command)) ring = picture;
      // The last picture need not be a ring, so its white stroke is checked too. A failure ends
      // the test before the pointer is used below.
      ASSERT_TRUE(ring && ring->svg.find("stroke=\"#FFFFFF\"") != std::string::npos);
      engine::PixelRect own = pixelsOf(focused);
      // Words that a later picture covers whole are not read: below a panel or its dim.
      auto hidden = [&](std::size_t at, const engine::DrawText& text) {
        for (std::size_t k = at + 1; k < commands.size(); ++k) {
          const auto* picture = std::get_if<engine::DrawPicture>(&commands[k]);
          // A ring that covers a text whole would otherwise hide the very overlap that the test
          // looks for.
          if (!picture || picture == ring) continue;
          const engine::PixelRect& p = picture->to;
          if (text.x >= p.x && text.y >= p.y && text.x + text.width <= p.x + p.w &&
              text.y + text.height <= p.y + p.h)
            return true;
        }
        return false;
      };
      for (std::size_t k = 0; k < commands.size(); ++k) {
        const auto* text = std::get_if<engine::DrawText>(&commands[k]);
        if (!text || text->text.find_first_not_of(' ') == std::string::npos) continue;
        // One pixel of slack allows for the fractions lost in pixelsOf.
        bool inside = text->x >= own.x - 1 && text->y >= own.y - 1 &&
                      text->x + text->width <= own.x + own.w + 1 &&
                      text->y + text->height <= own.y + own.h + 1;
        if (inside || hidden(k, *text)) continue;
        EXPECT_FALSE(overlap(ring->to, text->x, text->y, text->width, text->height)) << text->text;
      }
    }
  }
}
