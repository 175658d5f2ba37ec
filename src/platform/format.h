#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "F2": the float's shortest round-trip decimal form, rounded half away from zero to exactly two
// decimals, "." as separator, no grouping (2.675f gives "2.68", 70000 gives "70000.00").
std::string formatF2(float value);
// The float nearest to what formatF2 writes of `value`: a reading taken from an instrument or put
// on the board, so that a learner who redoes the sum by hand from the board gets the same answer.
// A value that is not finite stays as it is.
float roundedF2(float value);
// "####": the same, rounded to a whole number with no decimals.
std::string formatWhole(float value);
// The float's shortest decimal form that reads back as the same float ("2.37", "1e-05").
std::string formatShortest(float value);

// The number that the whole of `word` writes, read as std::from_chars reads a double: "-" or
// nothing, then digits with an optional "." (a digit at least) and an optional exponent
// ("2.5e-3", "5.", ".5"), or "inf", "infinity", "nan" or "nan(name)" in any case. No "+", no
// spaces, a "." in every locale. Nothing when the word is none of these or is beyond the range of
// a double (1e400, 1e-400).
std::optional<double> readNumber(std::string_view word);

// Characters of UTF-8 text, and back.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& text, char32_t character);
bool isValidUtf8(std::string_view text);

}  // namespace platform
