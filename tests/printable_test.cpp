/*
 * Compares engine::printable's result with literal expected strings, first for which bytes come
 * out escaped, then for where a long text is cut.
 */
#include "engine/printable.h"

#include <gtest/gtest.h>

#include <string>

TEST(Printable, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Malformed UTF-8 is escaped byte by byte, and so is a well-formed control character: U+0085
  // gives \xc2\x85. A backslash is doubled, so an escape in the result can't be mistaken for the
  // same characters in the input.
  const Case cases[] = {
      {"Syringe Selected", "Syringe Selected"},
      {"P₁ = 3 atm, é", "P₁ = 3 atm, é"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"tab\there\nnew", "tab\\x09here\\x0anew"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x85", "c1 \\xc2\\x85"},
      {"back\\slash", "back\\\\slash"},
      {"bad \xff byte", "bad \\xff byte"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
      {"cut short \xe2\x82", "cut short \\xe2\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::printable(c.text), c.shown) << c.text;
}

// Each é is two bytes, so a cut at 80 bytes would keep only 40 of them.
TEST(Printable, CutsLongTextsAtTheLimitInCharactersNotBytes) {
  EXPECT_EQ(engine::printable(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(engine::printable(std::string(81, 'a')), std::string(80, 'a') + "…");
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "é";
  std::string kept;
  for (int i = 0; i < 80; ++i) kept += "é";
  EXPECT_EQ(engine::printable(accents), kept + "…");
  EXPECT_EQ(engine::printable("abcdef", 3), "abc…");
}
