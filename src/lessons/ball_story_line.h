#pragma once

#include "lessons/story_line.h"

// Charles' law with a ball whose gas the learner heats with a candle or cools with ice cubes.
// Heating and cooling are held only in the candle's "HeatUp" and the ice cubes' "CoolDown"
// animation flags; every frame with one of them on speeds the gas particles up or down and
// starts one growth or shrink step of the ball, which lands 1.6 s later.
class BallStoryLine : public StoryLine {
 public:
  BallStoryLine();

  void Heat_Up_Clicked();
  void Cool_Down_Clicked();
  void Do_Nothing();

  static void describe(platform::ComponentBuilder<BallStoryLine>& type);
  std::optional<std::string> brokenInvariant() const override;

  platform::ParticleEmitter* gasParticles = nullptr;

 private:
  void experimentTick() override;
  std::array<float, 2> apparatus() const override;
  void pageAction(int page) override;
  void skipSteps() override;
  void resetBeforeStop() override;
  void zeroValues() override;
  void takeInitial() override;
  void takeFinal() override;
  std::optional<Trial> trial() const override;

  void recordInitial();
  void recordFinal();
  void computeFinal();
  void multiplyBothSides();
  void giveResult();
  void composeConclusion();
  void gateButtons();

  platform::Task Heat_Up();
  platform::Task Cool_Down();
  // One step of the ball: grows (+1) or shrinks (-1) it with the gas's temperature and volume.
  void stepBall(float sign);

  // The animation flags that hold the heating ("HeatUp", "PickMe") and cooling ("CoolDown").
  platform::Animator& candleAnimator() const;
  platform::Animator& iceCubesAnimator() const;

  platform::SceneObject* ball = nullptr;
  platform::SceneObject* candle = nullptr;
  platform::SceneObject* iceCubes = nullptr;
  platform::Button* doNothing = nullptr;

  float v1 = 0;
  float t1 = 0;
  float v2 = 0;
  float t2 = 0;
  float temperature = 25;
  float volume = 400;
};
