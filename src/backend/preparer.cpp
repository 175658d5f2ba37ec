/*
 * Feeds picture commands to Pictures ahead of need: at the start for the world as it stands,
 * waiting for them, and later for a previewed scene, without waiting.
 */
#include "backend/preparer.h"

#include "engine/scene_preview.h"

namespace backend {

void Preparer::atStart(const engine::World& world, int pixelWidth, int pixelHeight) {
  pictures_.prepareNow(drawing_.draw(world, nullptr, pixelWidth, pixelHeight));
}

void Preparer::eachFrame(engine::World& world, int pixelWidth, int pixelHeight) {
  if (auto scene = world.takeScenePreparation())
    pictures_.prepare(engine::previewScene(world, *scene, metrics_, pixelWidth, pixelHeight));
  pictures_.takeReady(frameBudget);
}

}  // namespace backend
