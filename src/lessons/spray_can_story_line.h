#pragma once

#include "lessons/story_line.h"
#include "platform/geometry.h"

// Boyle's law with a spray paint can: while the trigger is held pressed, paint leaves the can
// every frame, the can's pressure rises and the paint volume falls. The lesson solves the law
// for the final volume, V₂ = P₁V₁ / P₂.
class SprayCanStoryLine : public StoryLine {
 public:
  SprayCanStoryLine();

  // Presses a released trigger and releases a pressed one.
  void Trigger_OnOff();
  // Releases the trigger whatever its state: a released trigger stays released.
  void Trigger_Off_Only();

  static void describe(platform::ComponentBuilder<SprayCanStoryLine>& type);
  std::optional<std::string> brokenInvariant() const override;

 private:
  void experimentTick() override;
  std::array<float, 2> apparatus() const override;
  void pageAction(int page) override;
  void resetBeforeStop() override;
  void zeroValues() override;
  void resetAfterZero() override;
  void takeInitial() override;
  void takeFinal() override;
  std::optional<Trial> trial() const override;

  void recordInitial();
  void recordFinal();
  void divideBothSides();
  void giveResult();
  void composeConclusion();
  void computeFinalVolume();
  // Releases the trigger, pressed or not, through Trigger_OnOff and so with its guide steps.
  void forcedRelease();
  void spray();
  void refill();

  platform::Vector2 liqcolpos;
  platform::ParticleEmitter* pressurizedGas = nullptr;
  platform::SceneObject* triggerButton = nullptr;
  platform::Image* liquid = nullptr;
  platform::SceneObject* liquidCollider = nullptr;
  platform::ParticleEmitter* sprayEffect = nullptr;
  float p1 = 0;
  float p2 = 0;
  float v1 = 0;
  float v2 = 0;
  float pressure = 1;
  float volume = 35;
  int trigger = released;

  static constexpr int released = 1;
  static constexpr int pressed = 2;
};
