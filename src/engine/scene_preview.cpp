/*
 * Builds the scene text into a temporary World and draws that world once.
 */
#include "engine/scene_preview.h"

#include "engine/drawing.h"

namespace engine {

std::vector<DrawCommand> previewScene(World& live, std::string_view scene, FontMetrics& metrics,
                                      int pixelWidth, int pixelHeight) {
  World preview(live.registry(), live.catalog(), live.resources(), live.ads(), 1);
  // A true result from replaceScene means failure, so nothing is drawn.
  if (preview.replaceScene(scene)) return {};
  Drawing drawing(metrics);
  return drawing.draw(preview, nullptr, pixelWidth, pixelHeight);
}

}  // namespace engine
