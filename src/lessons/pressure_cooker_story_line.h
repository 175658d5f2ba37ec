#pragma once

#include <optional>

#include "lessons/story_line.h"

namespace pressure_cooker {

// One heat setting of the stove: what each frame of the simulation does at it, and what a tap
// on the stove switch does from it.
struct HeatSetting {
  bool heats;             // low, medium and high heat up to 120 ºC; off cools down to 40 ºC
  float temperatureStep;  // ºC per frame
  int switchState;        // the switch animation's "State" that a tap from here chooses
  float fireY;            // the local y a tap from here moves the flame to
};

// The setting of `state` 1 (off) to 4 (high).
const HeatSetting& heatSetting(int state);

struct SteamRates {
  float steam;
  float leak;
};

// The emission rates of "Steam" and "Steam Leak" at a temperature in ºC; none outside 40 to 120,
// where the rates keep their last values.
std::optional<SteamRates> steamBand(float temperature);

}  // namespace pressure_cooker

// Gay-Lussac's law with a sealed pressure cooker on a gas stove: the learner taps the stove
// switch through off, low, medium and high, and every frame the cooker's temperature and
// pressure follow the setting, with steam, boiling and burner sound to match.
class PressureCookerStoryLine : public StoryLine {
 public:
  PressureCookerStoryLine();

  // A tap on the stove switch: the next heat setting, and the simulation runs again.
  void Switcher();

  static void describe(platform::ComponentBuilder<PressureCookerStoryLine>& type);
  std::optional<std::string> brokenInvariant() const override;

 private:
  void experimentTick() override;
  std::array<float, 2> apparatus() const override;
  void pageAction(int page) override;
  void resetBeforeStop() override;
  void zeroValues() override;
  void takeInitial() override;
  void takeFinal() override;
  std::optional<Trial> trial() const override;

  void recordInitial();
  void recordFinal();
  void multiplyBothSides();
  void giveResult();
  void composeConclusion();

  void followEffectsVolume();
  void gateSwitch();
  void simulate();
  void stepHeat();
  void showSteamAndBoiling();
  void gateNextOnPageNine();

  platform::AudioChannel* onFire = nullptr;
  platform::AudioChannel* boiling = nullptr;
  platform::AudioChannel* switcher = nullptr;
  platform::SceneObject* stoveSwitch = nullptr;
  platform::SceneObject* fire = nullptr;
  platform::Text* temperatureGuide = nullptr;
  platform::ParticleEmitter* steam = nullptr;
  platform::ParticleEmitter* steamLeak = nullptr;
  platform::Animator* waterBoiling = nullptr;
  bool isPause = false;
  float p1 = 0;
  float t1 = 0;  // K
  float p2 = 0;
  float t2 = 0;             // K
  float temperature = 40;   // ºC
  float pressure = 14.70f;  // psi, absolute
  int state = 1;            // heat setting: 1 off, 2 low, 3 medium, 4 high
};
