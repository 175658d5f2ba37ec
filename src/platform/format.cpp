/*
 * Turns floats into display text and back, and packs and unpacks UTF-8. The rounding formatters
 * first take a float's shortest decimal text in the fixed layout and then round that text digit by
 * digit, so the binary value behind it does not affect the result. Reading goes the other way: a
 * word must match the accepted grammar in full before strtod sees it, and a value outside a
 * double's range is refused. The functions keep no state between calls, but number reading depends
 * on the process's current C locale.
 */
#include "platform/format.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/float_text.h"

namespace platform {
namespace {

// Rounds the decimal digits of `text` (sign, digits, optional "." and digits) half away from
// zero to `decimals` places. Working on the shortest decimal text, not the binary value, is what
// makes 2.675f round up: its shortest form is "2.675".
std::string roundDecimal(std::string_view text, int decimals) {
  // The sign is set aside so that the carry works on the magnitude, which makes halves go away
  // from zero on both sides.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string whole(text.substr(0, text.find('.')));
  std::string fraction;
  if (auto dot = text.find('.'); dot != std::string_view::npos) fraction = text.substr(dot + 1);
  // The first dropped digit alone decides. "2.675" to 2 places has fraction "675", whose third
  // digit is '5', so "267" becomes "268" and the result "2.68". The size test comes first and
  // keeps the index in range.
  bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  std::string digits = whole + fraction;
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
    // The carry ran through nothing but nines: "9.995" gives "999", then "000", and needs the new
    // leading digit of "1000". Splitting from the right below then yields "10.00".
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  std::string result = digits.substr(0, digits.size() - decimals);
  if (decimals > 0) result += "." + digits.substr(digits.size() - decimals);
  // A negative value that rounds to zero loses its sign: "-0.004" gives "0.00".
  bool zero = result.find_first_not_of("0.") == std::string::npos;
  return negative && !zero ? "-" + result : result;
}

// std::to_chars where the standard library writes floats with it, the same text otherwise.
std::string toChars(float value, FloatLayout layout) {
#if defined(__cpp_lib_to_chars)
  char buffer[64];
  auto [end, error] =
      layout == FloatLayout::Fixed
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
          : std::to_chars(buffer, buffer + sizeof buffer, value);
  assert(error == std::errc());
  return std::string(buffer, end);
#else
  return writeFloat(value, layout);
#endif
}

// roundDecimal understands no exponent, so the fixed layout is required here.
std::string shortestFixed(float value) { return toChars(value, FloatLayout::Fixed); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "inf", "infinity", "nan" or "nan(name)" in any case, without a sign.
std::optional<double> namedNumber(std::string_view word) {
  std::string name(word);
  for (char& c : name) c = lowerAscii(c);
  if (name == "inf" || name == "infinity") return std::numeric_limits<double>::infinity();
  auto nameCharacter = [](char c) {
    return isDigit(c) || (lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z') || c == '_';
  };
  // The size test keeps the range between the parentheses valid; "nan()" has an empty one and is
  // accepted.
  if (name == "nan" || (name.size() > 4 && name.starts_with("nan(") && name.ends_with(")") &&
                        std::all_of(name.begin() + 4, name.end() - 1, nameCharacter)))
    return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

// Where the "." of an unsigned decimal number ("1.5e-3", "5.", ".5", "12") is, npos when it has
// none; nothing when the word is not such a number.
std::optional<std::size_t> decimalPoint(std::string_view word) {
  std::size_t i = 0;
  std::size_t digits = 0;
  auto skipDigits = [&] {
    for (; i < word.size() && isDigit(word[i]); ++i) ++digits;
  };
  skipDigits();
  std::size_t point = std::string_view::npos;
  if (i < word.size() && word[i] == '.') {
    point = i++;
    skipDigits();
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone does
  // not.
  if (digits == 0) return std::nullopt;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t start = i;
    while (i < word.size() && isDigit(word[i])) ++i;
    if (i == start) return std::nullopt;  // from_chars would stop before the "e"
  }
  // Anything left over rejects the word, including forms strtod would take, such as "0x10".
  if (i != word.size()) return std::nullopt;
  return point;
}

std::string nonFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string formatF2(float value) {
  if (!std::isfinite(value)) return nonFinite(value);
  return roundDecimal(shortestFixed(value), 2);
}

// Going through the text makes the number agree with what formatF2 displays: 2.675f becomes 2.68f.
float roundedF2(float value) {
  if (!std::isfinite(value)) return value;
  std::optional<double> shown = readNumber(formatF2(value));
  assert(shown);
  return static_cast<float>(*shown);
}

std::string formatWhole(float value) {
  if (!std::isfinite(value)) return nonFinite(value);
  return roundDecimal(shortestFixed(value), 0);
}

// Non-finite values skip nonFinite here, so they read "inf" or "nan", not "Infinity" or "NaN".
std::string formatShortest(float value) { return toChars(value, FloatLayout::Shortest); }

std::optional<double> readNumber(std::string_view word) {
  std::string_view rest = word;
  bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  if (auto named = namedNumber(rest)) return negative ? -*named : *named;
  std::optional<std::size_t> point = decimalPoint(rest);
  if (!point) return std::nullopt;
  // strtod reads the locale's decimal point, so the "." becomes whatever that is.
  std::string text(word);
  // The point's index was counted without the sign, hence the shift by one for a negative word.
  if (*point != std::string_view::npos)
    text.replace(*point + (negative ? 1 : 0), 1, std::localeconv()->decimal_point);
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  // Out of range: beyond the largest double, or a number that is not zero read as zero.
  bool zero =
      rest.substr(0, rest.find_first_of("eE")).find_first_not_of("0.") == std::string_view::npos;
  // "1e999" and "1e-999" are refused, while "0e5" is a true zero because only the digits before
  // the exponent are examined.
  if (std::isinf(value) || (value == 0 && !zero)) return std::nullopt;
  return value;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string characters;
  characters.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 82
    // 81 that leaves 2, then 0x82, then 0x2081.
    char32_t character = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k)
      character = (character << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    characters.push_back(character);
    i += length;
  }
  return characters;
}

// Picks the shortest sequence that holds the value, the reverse of decodeUtf8: 0xBA becomes C2 BA.
void appendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    // This must precede the loop below, which reads up to length - 1 bytes ahead; a length of 0
    // would also never advance i.
    if (length == 0 || i + length > text.size()) return false;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace platform
