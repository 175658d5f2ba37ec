#include "platform/format.h"

#include <gtest/gtest.h>

TEST(Format, F2RoundsTheShortestDecimalHalfAwayFromZero) {
  struct Case {
    float value;
    const char* text;
  };
  for (Case c :
       {Case{2.5f, "2.50"}, Case{70000, "70000.00"}, Case{2.675f, "2.68"}, Case{2.37f, "2.37"},
        Case{3.63f, "3.63"}, Case{2.25f, "2.25"}, Case{0.125f, "0.13"}, Case{-0.125f, "-0.13"},
        Case{-0.001f, "0.00"}, Case{9.995f, "10.00"}, Case{298.15f, "298.15"}, Case{0, "0.00"},
        Case{1e-7f, "0.00"}, Case{426.83f, "426.83"}}) {
    EXPECT_EQ(platform::formatF2(c.value), c.text) << c.value;
  }
}

TEST(Format, WholeNumbersRoundHalfAwayFromZero) {
  EXPECT_EQ(platform::formatWhole(40.0f), "40");
  EXPECT_EQ(platform::formatWhole(40.5f), "41");
  EXPECT_EQ(platform::formatWhole(99.49f), "99");
  EXPECT_EQ(platform::formatWhole(120.2f), "120");
}

TEST(Format, Utf8RoundTripsEveryLessonCharacter) {
  std::string text = "P₁V₁ = P₂V₂ in³ ºC ─ a";
  std::u32string characters = platform::decodeUtf8(text);
  EXPECT_EQ(characters.size(), 22u);
  std::string back;
  for (char32_t c : characters) platform::appendUtf8(back, c);
  EXPECT_EQ(back, text);
  EXPECT_TRUE(platform::isValidUtf8(text));
  EXPECT_FALSE(platform::isValidUtf8(std::string("\xE2\x82", 2)));
}
