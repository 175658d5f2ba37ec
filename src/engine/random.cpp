#include "engine/random.h"

#include <cassert>
#include <cmath>
#include <cstdint>

namespace engine {

int uniformInt(std::mt19937& random, int low, int high) {
  assert(low <= high);
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low);
  if (span == UINT32_MAX) return static_cast<int>(static_cast<std::int64_t>(random()) + low);
  // The high half of the generator's number times the range's size, with the few numbers that
  // would favour some results drawn again (Lemire's method).
  std::uint32_t size = span + 1;
  std::uint64_t product = std::uint64_t{random()} * size;
  auto remainder = static_cast<std::uint32_t>(product);
  if (remainder < size) {
    std::uint32_t threshold = -size % size;
    while (remainder < threshold) {
      product = std::uint64_t{random()} * size;
      remainder = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(product >> 32) + low);
}

float uniformFloat(std::mt19937& random, float low, float high) {
  // One number of the generator is enough for a float's 24 bits.
  float unit = static_cast<float>(random()) / 4294967296.0f;
  if (unit >= 1) unit = std::nextafter(1.0f, 0.0f);
  return unit * (high - low) + low;
}

}  // namespace engine
