#pragma once

#include <chrono>
#include <string>

#include "backend/pictures.h"
#include "engine/drawing.h"
#include "engine/font_metrics.h"
#include "engine/world.h"

namespace backend {

// Has the pictures of what the world will show next made before the frame that shows them, so
// that the first frame of a scene does not wait for the SVG rasteriser.
class Preparer {
 public:
  // The time a frame gives to making textures of pictures rasterised in the background.
  static constexpr std::chrono::microseconds frameBudget{2000};

  // `metrics`: the fonts of the canvas that `pictures` draws for.
  Preparer(Pictures& pictures, engine::FontMetrics& metrics)
      : pictures_(pictures), metrics_(metrics), drawing_(metrics) {}

  // Before the first frame is drawn: every picture of the world as it stands, made now, on all
  // the workers at once.
  void atStart(const engine::World& world, int pixelWidth, int pixelHeight);
  // Once a frame: a scene that the world expects to show next has its pictures started in the
  // background, and so has the scene now shown (see standby), and pictures already rasterised
  // become textures within frameBudget.
  void eachFrame(engine::World& world, int pixelWidth, int pixelHeight);
  // Once for each scene shown and each canvas size: the pictures that the scene may show at any
  // moment (a panel opening) started in the background and kept while the scene lasts, so that
  // its first frame does not wait for them; the last scene's are released.
  void standby(const engine::World& world, int pixelWidth, int pixelHeight);

 private:
  Pictures& pictures_;
  engine::FontMetrics& metrics_;
  engine::Drawing drawing_;
  // What the pictures on standby are for.
  std::string standbyScene_;
  int standbyWidth_ = 0, standbyHeight_ = 0;
};

}  // namespace backend
