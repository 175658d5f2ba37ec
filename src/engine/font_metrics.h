#pragma once

#include <string_view>

#include "engine/parts.h"

namespace engine {

// What text layout needs to know of a backend's fonts. Sizes are whole pixels, as fonts are
// opened; every figure is in pixels of that size. A font that cannot be had measures 0.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  // The advance of a text without tabs or line breaks.
  virtual float width(Font font, int pixels, std::string_view text) = 0;
  // The height of the font's letter box: what one line of its letters takes.
  virtual float height(Font font, int pixels) = 0;
  // The advance of the digit 0, the width of a character column in a proportional font.
  virtual float digitAdvance(Font font, int pixels) = 0;
  // Monospace: the advance of a character per pixel of size, as the font's design has it (not
  // as hinting rounds it at one size), so that its cells line up at every scale. 0 for a
  // proportional font.
  virtual float cellRatio(Font font) = 0;
};

}  // namespace engine
