#include "platform/float_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// A positive decimal of `count` significant digits: significand × 10^exponent, the significand
// from 10^(count-1) to 10^count - 1.
struct Decimal {
  std::uint64_t significand = 0;
  int exponent = 0;
  int count = 0;
};

std::uint64_t powerOfTen(int n) {
  std::uint64_t power = 1;
  while (n-- > 0) power *= 10;
  return power;
}

// The value rounded to `count` significant digits by "%.*e", which rounds exactly. Only its
// digits and exponent are read, so the locale's decimal point does not matter.
Decimal rounded(double magnitude, int count) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, magnitude);
  Decimal decimal;
  decimal.count = count;
  const char* c = buffer;
  for (; *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') decimal.significand = decimal.significand * 10 + (*c - '0');
  decimal.exponent = std::atoi(c + 1) - (count - 1);
  return decimal;
}

// The next decimal of as many digits above or below.
Decimal neighbour(Decimal decimal, bool up) {
  std::uint64_t low = powerOfTen(decimal.count - 1);
  if (up && ++decimal.significand == 10 * low) {
    decimal.significand = low;
    ++decimal.exponent;
  } else if (!up && decimal.significand-- == low) {
    decimal.significand = 10 * low - 1;
    --decimal.exponent;
  }
  return decimal;
}

// Exponent notation without a decimal point reads the same in every locale.
std::string plain(const Decimal& decimal) {
  return std::to_string(decimal.significand) + "e" + std::to_string(decimal.exponent);
}

// The decimal of `count` digits nearest to `magnitude` that reads back as it, if there is one.
// The value rounded to that many digits is the nearest; when it misses, the nearest on the other
// side of the value may still hit, as happens at a power of two, where the floats below are
// twice as dense as those above.
std::optional<Decimal> readsBack(float magnitude, int count) {
  Decimal nearest = rounded(magnitude, count);
  std::string text = plain(nearest);
  if (std::strtof(text.c_str(), nullptr) == magnitude) return nearest;
  Decimal other = neighbour(nearest, std::strtod(text.c_str(), nullptr) < magnitude);
  if (std::strtof(plain(other).c_str(), nullptr) == magnitude) return other;
  return std::nullopt;
}

// The fewest digits that read back. Every decimal of n digits is one of n + 1 digits too, so
// once a count reads back every larger count does, and the count can be searched for by halves;
// nine digits always read back.
Decimal shortest(float magnitude) {
  int low = 1;
  int high = 9;
  std::optional<Decimal> found;
  while (low < high) {
    int middle = (low + high) / 2;
    if (auto decimal = readsBack(magnitude, middle)) {
      found = decimal;
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (found && found->count == low) return *found;
  return *readsBack(magnitude, low);
}

std::string fixedText(const Decimal& decimal, float magnitude) {
  if (decimal.exponent > 0) {
    // A whole number past its shortest digits: of the texts of this length that read back as
    // it, to_chars writes the nearest, its exact value.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(magnitude));
    return buffer;
  }
  std::string digits = std::to_string(decimal.significand);
  int whole = decimal.count + decimal.exponent;  // digits before the point
  if (whole <= 0) return "0." + std::string(-whole, '0') + digits;
  if (whole == decimal.count) return digits;
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string scientificText(const Decimal& decimal) {
  std::string digits = std::to_string(decimal.significand);
  int exponent = decimal.exponent + decimal.count - 1;
  std::string text = digits.substr(0, 1);
  if (decimal.count > 1) text += "." + digits.substr(1);
  std::string power = std::to_string(std::abs(exponent));
  if (power.size() < 2) power.insert(power.begin(), '0');
  return text + (exponent < 0 ? "e-" : "e+") + power;
}

}  // namespace

std::string writeFloat(float value, FloatLayout layout) {
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  float magnitude = std::fabs(value);
  Decimal decimal = shortest(magnitude);
  // Trailing zeros are not significant: 7e4, not 70e3.
  while (decimal.count > 1 && decimal.significand % 10 == 0) {
    decimal.significand /= 10;
    ++decimal.exponent;
    --decimal.count;
  }
  std::string fixed = fixedText(decimal, magnitude);
  if (layout == FloatLayout::Fixed) return sign + fixed;
  std::string scientific = scientificText(decimal);
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace platform
