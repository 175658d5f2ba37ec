#pragma once

#include <string_view>
#include <vector>

#include "engine/draw_commands.h"
#include "engine/font_metrics.h"
#include "engine/world.h"

namespace engine {

// The draw commands of a scene's first frame, as it is drawn right after the scene is loaded,
// on a canvas of `pixelWidth` × `pixelHeight`, without loading it into `live`: the scene is
// built into a world of its own on the same registry, scene files, resources and ad network,
// which runs no frame and is gone on return. Building constructs components and sets their
// fields and nothing more, so `live`, the components' process-wide fields, the observers and the
// ad network see nothing of it. Empty where the scene cannot be loaded.
std::vector<DrawCommand> previewScene(World& live, std::string_view scene, FontMetrics& metrics,
                                      int pixelWidth, int pixelHeight);

}  // namespace engine
