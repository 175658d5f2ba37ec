/*
 * Declares the syringe lesson, which fills in StoryLine's hooks and keeps the live volume and
 * pressure apart from the four values recorded for the calculation.
 */
#pragma once

#include "lessons/story_line.h"

// Boyle's law with a syringe of air whose volume the learner sets with a slider.
class SyringeStoryLine : public StoryLine {
 public:
  SyringeStoryLine();

  void Slider_Changed(float newValue);

  static void describe(platform::ComponentBuilder<SyringeStoryLine>& type);

 private:
  void experimentTick() override;
  std::array<float, 2> apparatus() const override;
  void pageAction(int page) override;
  void zeroValues() override;
  void takeInitial() override;
  void takeFinal() override;
  std::optional<Trial> trial() const override;

  void recordInitial();
  void recordFinal();
  void divideBothSides();
  void giveResult();
  void composeConclusion();

  platform::Slider* slider = nullptr;
  platform::ParticleEmitter* gasParticles = nullptr;
  platform::Text* volumeText = nullptr;
  float p1 = 0;
  // 0 stands for not yet computed, which controlEnabled relies on.
  float p2 = 0;
  float v1 = 0;
  float v2 = 0;
  // Both starting values repeat startVolume and startPressure in the .cpp; change them together.
  float volume = 3.63f;
  float pressure = 2.37f;
};
