#pragma once

#include "platform/geometry.h"

namespace engine {

// Where the 1920×1080 logical canvas lies in a drawable of any size: scaled to fit whole and
// centred, with bars on the two sides that are left over. Canvas points have their origin at
// the canvas centre and y up; pixels have theirs at the top-left corner and y down.
struct Viewport {
  float scale = 1;  // pixels per logical pixel
  float left = 0;   // pixel offset of the canvas's left edge
  float top = 0;    // pixel offset of the canvas's top edge

  static Viewport fit(int pixelWidth, int pixelHeight);

  platform::Vector2 toPixels(platform::Vector2 canvas) const;
  // A pixel's centre, as a canvas point.
  platform::Vector2 toCanvas(float pixelX, float pixelY) const;
  float width() const;  // the canvas's size in pixels
  float height() const;
};

}  // namespace engine
