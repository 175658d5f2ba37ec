#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

// The app's draws are its own, so that the browser's standard library gives a seed the same run;
// they must be the very draws of the desktop's library, or every seed's run would change.
TEST(Random, DrawsAsTheDesktopLibraryDoes) {
  struct Range {
    int low, high;
  };
  for (Range range : {Range{0, 0}, Range{1, 6}, Range{0, 9}, Range{-5, 5}, Range{0, 1 << 30},
                      Range{-3, INT_MAX / 2 + 7}, Range{INT_MIN, INT_MAX}}) {
    std::mt19937 ours(7), theirs(7);
    for (int draw = 0; draw < 20000; ++draw)
      ASSERT_EQ(engine::uniformInt(ours, range.low, range.high),
                std::uniform_int_distribution<int>(range.low, range.high)(theirs))
          << range.low << ".." << range.high << " draw " << draw;
  }
  std::mt19937 ours(11), theirs(11);
  std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
  for (int draw = 0; draw < 200000; ++draw)
    ASSERT_EQ(engine::uniformFloat(ours, -0.5f, 0.5f), unit(theirs)) << draw;
}
