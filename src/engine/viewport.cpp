/*
 * Converts between canvas points and drawable pixels: fit picks one scale and the margins, and the
 * two conversions apply them, flipping y.
 */
#include "engine/viewport.h"

#include <algorithm>

#include "engine/layout.h"

namespace engine {

Viewport Viewport::fit(int pixelWidth, int pixelHeight) {
  // Sizes below 1 count as 1, so the scale stays above zero and toCanvas can divide by it.
  float width = static_cast<float>(std::max(pixelWidth, 1));
  float height = static_cast<float>(std::max(pixelHeight, 1));
  float scale = std::min(width / canvasWidth, height / canvasHeight);
  return Viewport{scale, (width - canvasWidth * scale) / 2, (height - canvasHeight * scale) / 2};
}

platform::Vector2 Viewport::toPixels(platform::Vector2 canvas) const {
  return {left + (canvas.x + canvasWidth / 2) * scale, top + (canvasHeight / 2 - canvas.y) * scale};
}

platform::Vector2 Viewport::toCanvas(float pixelX, float pixelY) const {
  return {(pixelX + 0.5f - left) / scale - canvasWidth / 2,
          canvasHeight / 2 - (pixelY + 0.5f - top) / scale};
}

float Viewport::width() const { return canvasWidth * scale; }
float Viewport::height() const { return canvasHeight * scale; }

}  // namespace engine
