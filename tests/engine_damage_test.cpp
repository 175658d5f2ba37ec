#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/damage.h"

namespace {

using engine::DrawClip;
using engine::DrawCommand;
using engine::DrawFill;
using engine::DrawPicture;
using engine::DrawText;
using engine::PixelRect;

const PixelRect surface{0, 0, 1920, 1080};

DrawFill fill(PixelRect to, std::uint8_t red = 200) { return {to, {red, 10, 10, 255}}; }

DrawPicture picture(const std::string& path, PixelRect to) {
  DrawPicture command;
  command.path = path;
  command.to = to;
  return command;
}

// Whether every pixel of `rect` is drawn again.
bool covers(const engine::Damage& damage, PixelRect rect) {
  if (damage.whole) return true;
  for (int y = rect.y; y < rect.y + rect.h; ++y)
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      bool in = false;
      for (const PixelRect& r : damage.rects)
        in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      if (!in) return false;
    }
  return true;
}

double area(const engine::Damage& damage) {
  double sum = 0;
  for (const PixelRect& r : damage.rects) sum += double(r.w) * r.h;
  return sum;
}

}  // namespace

TEST(Damage, AFrameLikeTheLastDrawsNothing) {
  std::vector<DrawCommand> frame{
      fill(surface, 20), DrawClip{PixelRect{0, 0, 1920, 1080}},
      picture("Art/Common/Board", {100, 100, 400, 300}),
      DrawText{engine::Font::Sans, 40, "Next", 50, 60, false, {}, 80, 47}};
  EXPECT_TRUE(engine::damageBetween(frame, frame, surface).none());
}

// Each change damages where the command was and where it is, and little else.
TEST(Damage, EachChangeDamagesWhereItWasAndWhereItIs) {
  const std::vector<DrawCommand> before{fill(surface, 20),
                                        picture("Art/Ball/Ball", {100, 100, 200, 200}),
                                        picture("Art/Common/Board", {1200, 300, 400, 300})};
  struct Case {
    const char* what;
    std::function<void(std::vector<DrawCommand>&)> change;
    std::vector<PixelRect> damaged;
  };
  const Case cases[] = {
      {"moved",
       [](auto& frame) {
         std::get<DrawPicture>(frame[1]).to = {400, 100, 200, 200};
       },
       {{100, 100, 200, 200}, {400, 100, 200, 200}}},
      {"removed", [](auto& frame) { frame.erase(frame.begin() + 2); }, {{1200, 300, 400, 300}}},
      {"added",
       [](auto& frame) {
         frame.push_back(fill({700, 700, 50, 50}));
       },
       {{700, 700, 50, 50}}},
      {"tinted",
       [](auto& frame) { std::get<DrawPicture>(frame[2]).tint.a = 128; },
       {{1200, 300, 400, 300}}},
      {"clipped away",
       [](auto& frame) {
         frame.insert(frame.begin() + 2, DrawClip{PixelRect{0, 0, 1300, 1080}});
       },
       {{1300, 300, 300, 300}}},
  };
  for (const Case& c : cases) {
    std::vector<DrawCommand> after = before;
    c.change(after);
    engine::Damage damage = engine::damageBetween(before, after, surface);
    ASSERT_FALSE(damage.whole) << c.what;
    double wanted = 0;
    for (const PixelRect& rect : c.damaged) {
      EXPECT_TRUE(covers(damage, rect)) << c.what;
      wanted += double(rect.w + 128) * (rect.h + 128);
    }
    // Tiles of 32 pixels round the rects out, by less than two tiles on every side.
    EXPECT_LE(area(damage), wanted) << c.what;
  }
}

TEST(Damage, TwoCommandsThatSwapTheirOrderAreDrawnAgain) {
  DrawPicture under = picture("Art/Ball/Ball", {100, 100, 200, 200});
  DrawPicture over = picture("Art/Ball/Ice", {150, 150, 200, 200});
  engine::Damage damage =
      engine::damageBetween({fill(surface), under, over}, {fill(surface), over, under}, surface);
  EXPECT_TRUE(covers(damage, {150, 150, 150, 150}));
}

TEST(Damage, AChangeOverMostOfTheSurfaceIsTheWholeSurface) {
  engine::Damage damage = engine::damageBetween({fill(surface, 20)}, {fill(surface, 30)}, surface);
  EXPECT_TRUE(damage.whole);
  EXPECT_TRUE(damage.rects.empty());
}

// What an opaque command kept from the frame before hides of the commands drawn before it does
// not change on screen, however they change; what it does not hide, or what is drawn over it, does.
TEST(Damage, WhatAnOpaqueCommandHidesIsNotDamaged) {
  const PixelRect card{200, 100, 1520, 880};
  const DrawPicture cardPicture = picture("Art/Ads/Card", card);
  // The card's picture is opaque but for a rim of 10 pixels.
  const engine::PictureCover cardCover = [&](const DrawPicture& each) {
    return each.path == cardPicture.path
               ? PixelRect{each.to.x + 10, each.to.y + 10, each.to.w - 20, each.to.h - 20}
               : PixelRect{};
  };
  const DrawPicture moving = picture("Art/Ball/Ball", {600, 300, 200, 200});
  struct Case {
    const char* what;
    std::vector<DrawCommand> before, after;
    std::vector<PixelRect> damaged;  // all of them drawn again; none for nothing
    PixelRect untouched{};           // none of it drawn again
  };
  DrawPicture moved = moving;
  moved.to.x += 300;
  DrawPicture above = moved;
  above.path = "Art/Ball/Ice";
  DrawFill translucentCard{card, {250, 250, 250, 200}};
  const Case cases[] = {
      {"a picture moving under the card",
       {fill(surface), moving, cardPicture},
       {fill(surface), moved, cardPicture},
       {}},
      {"a picture removed under the card",
       {fill(surface), moving, cardPicture},
       {fill(surface), cardPicture},
       {}},
      {"under an opaque fill",
       {fill(surface), moving, fill(card)},
       {fill(surface), moved, fill(card)},
       {}},
      {"the backdrop changed around the card",
       {fill(surface, 20), cardPicture},
       {fill(surface, 30), cardPicture},
       {{0, 0, 1920, 90}, {0, 0, 190, 1080}},
       {256, 160, 1408, 768}},
      {"a picture moving over the card",
       {fill(surface), cardPicture, moving},
       {fill(surface), cardPicture, moved},
       {moving.to, moved.to}},
      {"under a translucent fill",
       {fill(surface), moving, translucentCard},
       {fill(surface), moved, translucentCard},
       {moving.to, moved.to}},
      {"under the card as it comes",
       {fill(surface), moving},
       {fill(surface), moved, cardPicture},
       {card}},
  };
  for (const Case& c : cases) {
    engine::Damage damage = engine::damageBetween(c.before, c.after, surface, cardCover);
    EXPECT_EQ(damage.none(), c.damaged.empty()) << c.what;
    for (const PixelRect& rect : c.damaged) EXPECT_TRUE(covers(damage, rect)) << c.what;
    if (c.untouched.w > 0) {
      ASSERT_FALSE(damage.whole) << c.what;
      for (const PixelRect& rect : damage.rects)
        EXPECT_FALSE(engine::overlap(rect, c.untouched)) << c.what;
    }
  }
}

TEST(Damage, ARectIsCoveredOnlyWhenEveryPixelOfItIsUnderACover) {
  const PixelRect rect{100, 100, 200, 100};
  struct Case {
    std::vector<PixelRect> covers;
    bool covered;
  };
  const Case cases[] = {
      {{}, false},
      {{{0, 0, 1920, 1080}}, true},
      {{{100, 100, 200, 99}}, false},
      {{{100, 100, 100, 100}, {200, 100, 100, 100}}, true},   // side by side
      {{{100, 100, 100, 100}, {201, 100, 100, 100}}, false},  // a column of pixels between
      {{{0, 0, 400, 150}, {0, 140, 250, 100}, {240, 140, 100, 100}}, true},
      {{{150, 120, 50, 50}, {0, 0, 1920, 110}}, false},  // a hole in the middle
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::coveredBy(rect, c.covers), c.covered) << c.covers.size() << " covers";
}

// A translucent fill under a card is blended only where the card leaves it: every pixel of the
// rect outside the covers must lie in exactly one part, and no pixel under a cover in any.
TEST(Damage, WhatARectLeavesUncoveredIsEachPixelOutsideTheCoversOnce) {
  const PixelRect rect{10, 20, 40, 30};
  const std::vector<std::vector<PixelRect>> coverSets = {
      {},
      {{0, 0, 100, 100}},
      {{20, 30, 10, 10}},                                    // a hole in the middle
      {{0, 0, 100, 25}, {45, 0, 100, 100}},                  // the top and the right
      {{15, 25, 10, 10}, {20, 30, 20, 15}, {60, 60, 5, 5}},  // overlapping, one outside
  };
  auto in = [](const PixelRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  };
  for (const auto& covers : coverSets) {
    std::vector<PixelRect> parts = engine::uncovered(rect, covers);
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        bool covered = std::any_of(covers.begin(), covers.end(),
                                   [&](const PixelRect& c) { return in(c, x, y); });
        auto count = std::count_if(parts.begin(), parts.end(),
                                   [&](const PixelRect& p) { return in(p, x, y); });
        ASSERT_EQ(count, covered ? 0 : 1) << covers.size() << " covers, pixel " << x << "," << y;
      }
    for (const PixelRect& part : parts) EXPECT_TRUE(engine::overlap(part, rect) == part);
  }
}

// Rects close together cost less drawn as their box; rects far apart stay apart; damage merged
// over most of the surface is the whole; every damaged pixel stays damaged.
TEST(Damage, MergingTradesRectsForArea) {
  struct Case {
    std::vector<PixelRect> rects;
    std::int64_t pixelsPerRect;
    std::size_t count;  // rects left; 0 for the whole surface
  };
  const std::vector<Case> cases{
      {{{0, 0, 32, 32}, {40, 0, 32, 32}}, 1024, 1},
      {{{0, 0, 32, 32}, {1800, 1000, 32, 32}}, 1024, 2},
      {{{0, 0, 32, 32}, {40, 0, 32, 32}}, 0, 2},
      {{{0, 0, 32, 32}, {40, 0, 32, 32}, {80, 0, 32, 32}, {500, 500, 64, 64}}, 1024, 2},
      {{{0, 0, 900, 1080}, {1000, 0, 920, 1080}}, 1024 * 1024, 0},
  };
  for (const Case& each : cases) {
    engine::Damage damage{.whole = false, .rects = each.rects};
    engine::Damage merged = engine::merged(damage, surface, each.pixelsPerRect);
    if (each.count == 0) {
      EXPECT_TRUE(merged.whole);
      continue;
    }
    EXPECT_EQ(merged.rects.size(), each.count);
    for (const PixelRect& rect : each.rects) EXPECT_TRUE(covers(merged, rect));
  }
}
