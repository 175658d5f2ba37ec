/*
 * Converts between the canvas, with its origin at the centre and y upwards, and output pixels,
 * counted from the top left with y downwards, using the scale and margins that fit works out.
 */
#include "backend/viewport.h"

#include <algorithm>

#include "engine/layout.h"

namespace backend {

Viewport Viewport::fit(int pixelWidth, int pixelHeight) {
  // At least one pixel each way keeps the scale above zero, since toCanvas divides by it.
  float width = static_cast<float>(std::max(pixelWidth, 1));
  float height = static_cast<float>(std::max(pixelHeight, 1));
  // The tighter direction sets the scale and the other gets equal margins: 1920×1200 pixels give
  // scale 1, left 0 and top 60.
  float scale = std::min(width / engine::canvasWidth, height / engine::canvasHeight);
  return Viewport{scale, (width - engine::canvasWidth * scale) / 2,
                  (height - engine::canvasHeight * scale) / 2};
}

platform::Vector2 Viewport::toPixels(platform::Vector2 canvas) const {
  return {left + (canvas.x + engine::canvasWidth / 2) * scale,
          top + (engine::canvasHeight / 2 - canvas.y) * scale};
}

platform::Vector2 Viewport::toCanvas(float pixelX, float pixelY) const {
  // The added half makes a pixel stand for its centre, not its corner.
  return {(pixelX + 0.5f - left) / scale - engine::canvasWidth / 2,
          engine::canvasHeight / 2 - (pixelY + 0.5f - top) / scale};
}

float Viewport::width() const { return engine::canvasWidth * scale; }
float Viewport::height() const { return engine::canvasHeight * scale; }

}  // namespace backend
