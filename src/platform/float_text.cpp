#include "platform/float_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// A whole number of up to 256 bits, little-endian in 32-bit limbs: enough for every float's
// exact value and rounding bounds scaled by a power of ten.
class Wide {
 public:
  explicit Wide(std::uint64_t value = 0) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
  }

  Wide& multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += static_cast<std::uint64_t>(limb) * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    return *this;
  }
  Wide& shiftLeft(int bits) {
    for (; bits >= 31; bits -= 31) multiply(1u << 31);
    return multiply(1u << bits);
  }
  Wide& multiplyByPowerOfTen(int n) {
    for (; n >= 9; n -= 9) multiply(1000000000u);
    for (; n > 0; --n) multiply(10);
    return *this;
  }
  Wide& add(const Wide& other) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size; ++i) {
      carry += static_cast<std::uint64_t>(limbs_[i]) + other.limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    return *this;
  }
  Wide& subtract(const Wide& other) {  // other is not larger
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < size; ++i) {
      std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - other.limbs_[i] - borrow;
      borrow = difference < 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    return *this;
  }
  friend int compare(const Wide& a, const Wide& b) {
    for (std::size_t i = size; i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }
  friend Wide sum(Wide a, const Wide& b) { return a.add(b); }

 private:
  static constexpr std::size_t size = 8;
  std::uint32_t limbs_[size] = {};
};

// The shortest digits that read back as the float, and of those the nearest to it, found
// exactly (free-format printing after Steele, White, Burger and Dybvig). The value is r / s,
// and every decimal strictly between (r - low) / s and (r + high) / s reads back as it; the
// bounds themselves do too when the float's significand is even, as reading rounds to even.
Decimal shortest(float magnitude) {
  int exponent = 0;
  float fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction · 2^exponent
  constexpr int precision = 24;
  constexpr int lowestExponent = -125;  // of the smallest normal float, in frexp's terms
  int binary = std::max(exponent, lowestExponent) - precision;
  auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, exponent - binary));
  // Just above a power of two the floats below are twice as dense: the lower bound is closer.
  bool closerBelow =
      significand == (std::uint64_t{1} << (precision - 1)) && exponent > lowestExponent;
  bool even = significand % 2 == 0;

  Wide r(significand), s(1), high(1), low(1);
  r.shiftLeft(closerBelow ? 2 : 1);
  s.shiftLeft(closerBelow ? 2 : 1);
  if (closerBelow) high.shiftLeft(1);
  if (binary >= 0) {
    r.shiftLeft(binary);
    high.shiftLeft(binary);
    low.shiftLeft(binary);
  } else {
    s.shiftLeft(-binary);
  }

  // A first guess of the decimal exponent, corrected below by at most one.
  int power = static_cast<int>(std::ceil(std::log10(static_cast<double>(magnitude)) - 1e-10));
  if (power >= 0) {
    s.multiplyByPowerOfTen(power);
  } else {
    r.multiplyByPowerOfTen(-power);
    high.multiplyByPowerOfTen(-power);
    low.multiplyByPowerOfTen(-power);
  }
  auto beyondTop = [&] {
    int side = compare(sum(r, high), s);
    return even ? side >= 0 : side > 0;
  };
  while (beyondTop()) {
    s.multiply(10);
    ++power;
  }
  while (true) {
    Wide tenTimes = sum(r, high);
    tenTimes.multiply(10);
    int side = compare(tenTimes, s);
    if (even ? side >= 0 : side > 0) break;
    r.multiply(10);
    high.multiply(10);
    low.multiply(10);
    --power;
  }

  Decimal decimal;
  for (;;) {
    r.multiply(10);
    high.multiply(10);
    low.multiply(10);
    int digit = 0;
    while (compare(r, s) >= 0) {
      r.subtract(s);
      ++digit;
    }
    int belowSide = compare(r, low);
    bool nearLow = even ? belowSide <= 0 : belowSide < 0;
    int aboveSide = compare(sum(r, high), s);
    bool nearHigh = even ? aboveSide >= 0 : aboveSide > 0;
    if (nearLow || nearHigh) {
      // Of two that both read back, the nearer; halfway, the even one.
      int half = nearLow && nearHigh ? compare(sum(r, r), s) : (nearHigh ? 1 : -1);
      if (half > 0 || (half == 0 && digit % 2 == 1)) ++digit;
      decimal.significand = decimal.significand * 10 + static_cast<std::uint64_t>(digit);
      ++decimal.count;
      break;
    }
    decimal.significand = decimal.significand * 10 + static_cast<std::uint64_t>(digit);
    ++decimal.count;
  }
  decimal.exponent = power - decimal.count;
  // A last digit rounded up to ten carries into the digits before it.
  if (decimal.significand == powerOfTen(decimal.count)) {
    decimal.significand /= 10;
    ++decimal.exponent;
  }
  return decimal;
}

// A whole float's exact digits: every float from 2^24 up is whole, and below that a whole
// number's shortest form is the number itself.
std::string wholeNumber(float magnitude) {
  int exponent = 0;
  float fraction = std::frexp(magnitude, &exponent);
  constexpr int precision = 24;
  __extension__ using Whole = unsigned __int128;
  auto value = static_cast<Whole>(std::ldexp(fraction, precision))
               << std::max(exponent - precision, 0);
  if (exponent < precision) value >>= precision - exponent;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::string fixedText(const Decimal& decimal, float magnitude) {
  if (decimal.exponent > 0) {
    // A whole number past its shortest digits: of the texts of this length that read back as
    // it, to_chars writes the nearest, its exact value.
    return wholeNumber(magnitude);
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
