/*
 * Chooses when pictures get made: all at once before the first frame, and from then on in the
 * background, with each frame collecting those that are ready.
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
  standby(world, pixelWidth, pixelHeight);
  pictures_.takeReady(frameBudget);
}

void Preparer::standby(const engine::World& world, int pixelWidth, int pixelHeight) {
  if (world.activeSceneName() == standbyScene_ && pixelWidth == standbyWidth_ &&
      pixelHeight == standbyHeight_)
    return;
  // Recorded before anything is drawn, so the following frames return above until the scene's name
  // or either canvas dimension changes.
  standbyScene_ = world.activeSceneName();
  standbyWidth_ = pixelWidth;
  standbyHeight_ = pixelHeight;
  pictures_.releaseStandby();
  pictures_.prepareStandby(drawing_.drawStandby(world, pixelWidth, pixelHeight));
}

}  // namespace backend
