#pragma once

#include <string>
#include <string_view>

namespace platform {

// "F2": the float's shortest round-trip decimal form, rounded half away from zero to exactly two
// decimals, "." as separator, no grouping (2.675f gives "2.68", 70000 gives "70000.00").
std::string formatF2(float value);
// "####": the same, rounded to a whole number with no decimals.
std::string formatWhole(float value);
// The float's shortest decimal form that reads back as the same float ("2.37", "1e-05").
std::string formatShortest(float value);

// Characters of UTF-8 text, and back.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& text, char32_t character);
bool isValidUtf8(std::string_view text);

}  // namespace platform
