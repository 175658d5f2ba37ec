#pragma once

#include "lessons/story_line.h"

// Charles' law with a hot air balloon whose temperature the learner sets on a vertical
// thermometer slider: the balloon swells through five pictures, rises, and its gas particles
// speed up as the temperature climbs.
class AirBalloonStoryLine : public StoryLine {
 public:
  AirBalloonStoryLine();

  // The "Thermo Slider" moved: picture and particle speed by band, height, temperature and
  // volume, then the prompt and the free mode's Get Final gate.
  void Slider_Changed(float sliderValue);

  static void describe(platform::ComponentBuilder<AirBalloonStoryLine>& type);
  std::optional<std::string> brokenInvariant() const override;

  platform::ParticleEmitter* gasParticles = nullptr;

 private:
  void experimentTick() override;
  std::array<float, 2> apparatus() const override;
  void pageAction(int page) override;
  void skipSteps() override;
  void zeroValues() override;
  void takeInitial() override;
  void takeFinal() override;
  std::optional<Trial> trial() const override;

  void showBand(float sliderValue);
  void recordInitial();
  void recordFinal();
  void multiplyBothSides();
  void giveResult();
  void composeConclusion();
  float kelvin() const;
  void computeFinal();

  platform::Slider* thermoSlider = nullptr;
  platform::SceneObject* balloon = nullptr;
  float v1 = 0;
  float v2 = 0;
  float t1 = 0;
  float t2 = 0;  // the final value: 0 until one is computed, which unlocks the free mode's slider
  float temperature = 125;  // ºC, the slider's mapping at its lowest value
  float volume = 70000;     // m³
};
