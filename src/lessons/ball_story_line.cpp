/*
 * Runs the Charles' law lesson of the heated ball, as guided pages and in a free mode. The button
 * handlers switch animation flags, experimentTick reads those flags and starts delayed steps, and
 * stepBall moves temperature, volume, scale and height together when a step lands. Taking the
 * initial state fixes v1 and t1; taking the final state fixes t2 and derives v2 from all three, so
 * the initial one has to come first. The board's solution is built from these stored values and
 * not from the live readings.
 */
#include "lessons/ball_story_line.h"

#include <cmath>

#include "lessons/ball_texts.h"
#include "lessons/gas_law.h"
#include "platform/format.h"

namespace {

using platform::formatF2;
using platform::roundedF2;

// Stages after the chain's head, SolutionWrite. The fraction bars type beside the solution
constexpr int dividerWrite = BarsBesideSolution::dividerWrite;

// solutionPages lists the pages whose case in pageAction calls launchSolution, and finalPage is
// the one that runs recordFinal, so a new page order has to be made in both places. The
// instruments' 0 and 1 follow the order in apparatus().
const LessonParameters parameters{
    .script = ball_texts::script,
    .lastPage = 15,
    .solutionLines = 3,
    .stages = BarsBesideSolution::stages(),
    .besideStage = dividerWrite,
    .freeModeOnLaterPages = true,
    .solutionPages = {8, 10, 11, 12},
    .finalPage = 10,
    .instruments = {{"Volume Reading", 0, "in³"}, {"Temperature Reading", 1, "ºC"}},
    .freeModeLine = ball_texts::freeMode,
};

constexpr float kelvinOffset = 273.15f;
constexpr float stepDelay = 1.6f;  // seconds from a frame of heating to its growth step
constexpr float largestScale = 1.4f;
constexpr float smallestScale = 0.7f;
// The step sizes belong together, as one step changes scale, height and temperature at once:
// growing by 0.1 in scale takes 50 steps and so warms the gas by 5 ºC.
constexpr float scaleStep = 0.002f;
constexpr float riseStep = 0.2f;
constexpr float temperatureStep = 0.1f;  // ºC per step
// The ball's gas keeps its pressure, so its volume follows Charles' law through the lesson's
// starting state: 400 in³ at 25 ºC.
constexpr float startVolume = 400;
constexpr float startTemperature = 25;

float volumeAt(float celsius) {
  return gas_law::inProportionToKelvin(startVolume, startTemperature, celsius);
}
constexpr float fastestSpeed = 1.8f;
constexpr float slowestSpeed = 0.4f;
constexpr float speedStep = 0.006f;

// The page on which the learner heats the ball and only the candle answers.
constexpr int heatingPage = 10;

}  // namespace

BallStoryLine::BallStoryLine() : StoryLine(parameters) {}

void BallStoryLine::describe(platform::ComponentBuilder<BallStoryLine>& type) {
  using platform::PartKind;
  using B = BallStoryLine;
  describeFrame(type, parameters, {});
  type.fieldsAfter("yesOrNo")
      .publicField("gasParticles", &B::gasParticles)
      .fieldsAfter("fulltext")
      .privateField("v1", &B::v1)
      .privateField("t1", &B::t1)
      .privateField("v2", &B::v2)
      .privateField("t2", &B::t2)
      .fieldsAtEnd()
      .privateField("temperature", &B::temperature)
      .privateField("volume", &B::volume)
      .operation("Heat_Up_Clicked", &B::Heat_Up_Clicked)
      .operation("Cool_Down_Clicked", &B::Cool_Down_Clicked)
      .operation("Do_Nothing", &B::Do_Nothing)
      .lookup("Ball", &B::ball)
      .lookup("Candle", &B::candle, {PartKind::Button, PartKind::Animator})
      .lookup("Ice Cubes", &B::iceCubes, {PartKind::Button, PartKind::Animator})
      .lookup("Do Nothing", &B::doNothing);
}

// Each case that composes a sentence fills the page after its own, as those pages are not in the
// script: case 8 writes sentence 9, case 10 writes sentence 11. Case 9 hides the next button and
// sets PickMe, and Heat_Up_Clicked reverses both on page 10, so heating comes before case 10 takes
// the final state.
void BallStoryLine::pageAction(int page) {
  switch (page) {
    case 4: Heat_Up_Clicked(); break;
    case 5: gasParticles->object().setActive(true); break;
    case 6: Cool_Down_Clicked(); break;
    case 7: Do_Nothing(); break;
    case 8: recordInitial(); break;
    case 9:
      hideNextButton();
      candleAnimator().setBool("PickMe", true);
      break;
    case 10: recordFinal(); break;
    case 11: multiplyBothSides(); break;
    case 12: giveResult(); break;
    case 13: composeConclusion(); break;
    default: break;
  }
}

void BallStoryLine::recordInitial() {
  takeInitial();
  sentences[9] = ball_texts::page9(formatF2(volume), formatF2(temperature));
  launchSolution();
}

void BallStoryLine::recordFinal() {
  computeFinal();
  sentences[11] = ball_texts::page11(formatF2(temperature), formatF2(t2));
  COfulltext = "";
  SOfulltext = ball_texts::fractionBlock(formatF2(t2), formatF2(v1), formatF2(t1));
  launchSolution();
  DWfulltext = ball_texts::firstBar;
  launchStage(dividerWrite);
}

void BallStoryLine::multiplyBothSides() {
  sentences[12] = ball_texts::page12(formatF2(t2));
  COfulltext = "";
  SOfulltext = ball_texts::multipliedBlock(formatF2(t2), formatF2(v1), formatF2(t1));
  launchSolution();
  DWfulltext = ball_texts::secondBar;
  launchStage(dividerWrite);
}

void BallStoryLine::giveResult() {
  sentences[13] = ball_texts::page13(formatF2(v2));
  COfulltext = ball_texts::strokes;
  SOfulltext = ball_texts::resultLine(formatF2(v2));
  launchSolution();
  readBoardOnceTyped();
}

void BallStoryLine::composeConclusion() {
  sentences[14] = ball_texts::page14(formatF2(v1), formatF2(t1), formatF2(v2), formatF2(t2));
}

void BallStoryLine::Heat_Up_Clicked() {
  platform::Animator& cubes = iceCubesAnimator();
  // The two flags must not be on together, or each tick would start a growth and a shrink step
  // that cancel out.
  if (cubes.getBool("CoolDown")) cubes.setBool("CoolDown", false);
  candleAnimator().setBool("HeatUp", true);
  if (dialoguepage == heatingPage) {
    nextbutton->object().setActive(true);
    candleAnimator().setBool("PickMe", false);
  }
  getFinalGate();
}

void BallStoryLine::Cool_Down_Clicked() {
  platform::Animator& candle = candleAnimator();
  if (candle.getBool("HeatUp")) candle.setBool("HeatUp", false);
  iceCubesAnimator().setBool("CoolDown", true);
  getFinalGate();
}

// Stops new steps from starting; nothing here cancels the ones already waiting, which land within
// the next 1.6 s.
void BallStoryLine::Do_Nothing() {
  platform::Animator& candle = candleAnimator();
  platform::Animator& cubes = iceCubesAnimator();
  if (candle.getBool("HeatUp")) candle.setBool("HeatUp", false);
  if (cubes.getBool("CoolDown")) cubes.setBool("CoolDown", false);
}

void BallStoryLine::experimentTick() {
  gateButtons();
  // One step starts per tick while the flag is on, without waiting for earlier ones: at 60 ticks a
  // second about 96 steps are pending at a time, and the ball first grows 1.6 s after heating
  // begins.
  if (candleAnimator().getBool("HeatUp")) {
    if (gasParticles->playbackSpeed() < fastestSpeed)
      gasParticles->setPlaybackSpeed(gasParticles->playbackSpeed() + speedStep);
    startTask(Heat_Up());
  }
  if (iceCubesAnimator().getBool("CoolDown")) {
    if (gasParticles->playbackSpeed() > slowestSpeed)
      gasParticles->setPlaybackSpeed(gasParticles->playbackSpeed() - speedStep);
    startTask(Cool_Down());
  }
}

void BallStoryLine::gateButtons() {
  if (dialoguepage == heatingPage) {
    doNothing->setInteractable(false);
    candle->button()->setInteractable(true);
    iceCubes->button()->setInteractable(false);
    return;
  }
  // In the free mode the buttons work until Get_Final has computed t2.
  bool enabled = controlEnabled({}, t2);
  doNothing->setInteractable(enabled);
  candle->button()->setInteractable(enabled);
  iceCubes->button()->setInteractable(enabled);
}

platform::Task BallStoryLine::Heat_Up() {
  co_await platform::waitSeconds(stepDelay);
  stepBall(+1);
}

platform::Task BallStoryLine::Cool_Down() {
  co_await platform::waitSeconds(stepDelay);
  stepBall(-1);
}

void BallStoryLine::stepBall(float sign) {
  platform::Vector3 scale = ball->localScale();
  platform::Vector3 position = ball->localPosition();
  // Each step tests the scale it finds, so the ball may pass a limit by one step at most.
  bool room = sign > 0 ? scale.x < largestScale : scale.x > smallestScale;
  // At the limit temperature and volume stay put as well, so the readings never run ahead of the
  // ball's size. From scale 1 at 25 ºC, about 200 steps lead to the largest size near 45 ºC.
  if (!room) return;
  temperature += sign * temperatureStep;
  volume = volumeAt(temperature);
  scale.x += sign * scaleStep;
  scale.y += sign * scaleStep;
  position.y += sign * riseStep;
  ball->setLocalScale(scale);
  ball->setLocalPosition(position);
  // Steps land after the frame's ticks: the instruments follow at once, not a frame late.
  showInstruments();
}

void BallStoryLine::skipSteps() { gasParticles->object().setActive(true); }

void BallStoryLine::resetBeforeStop() { Do_Nothing(); }

// Zero stands for a value not yet taken. The ball's own temperature and volume are left as they
// are.
void BallStoryLine::zeroValues() { v1 = t1 = v2 = t2 = 0; }

void BallStoryLine::takeInitial() {
  Do_Nothing();
  // Rounded before storing, so that the later calculation uses the very numbers the board shows:
  // 25 ºC becomes 298.15 K.
  v1 = roundedF2(volume);
  t1 = roundedF2(temperature + kelvinOffset);
  COfulltext = "";
  SOfulltext = ball_texts::initialBlock(formatF2(v1), formatF2(t1));
}

// Needs takeInitial to have run, since it divides by t1. With 400 in³ at 298.15 K and a final
// 318.25 K, v2 is 127300 / 298.15, about 426.97 in³, and is stored unrounded.
void BallStoryLine::computeFinal() {
  Do_Nothing();
  t2 = roundedF2(temperature + kelvinOffset);
  v2 = (t2 * v1) / t1;  // the product first, as the worked solution multiplies both sides
}

// Sets at once the blocks and bars that recordFinal, multiplyBothSides and giveResult spread over
// several pages, in the same order.
void BallStoryLine::takeFinal() {
  computeFinal();
  COfulltext = ball_texts::strokes;
  SOfulltext = ball_texts::fractionBlock(formatF2(t2), formatF2(v1), formatF2(t1)) +
               ball_texts::multipliedBlock(formatF2(t2), formatF2(v1), formatF2(t1)) +
               ball_texts::resultLine(formatF2(v2));
  DWfulltext = ball_texts::bothBars();
}

platform::Animator& BallStoryLine::candleAnimator() const { return *candle->animator(); }

platform::Animator& BallStoryLine::iceCubesAnimator() const { return *iceCubes->animator(); }

std::optional<std::string> BallStoryLine::brokenInvariant() const {
  // One step changes the volume by about 0.13 in³, far beyond this tolerance, so a temperature
  // changed without its volume is caught while float rounding passes.
  if (std::abs(volume - volumeAt(temperature)) > 1e-3f)
    return "the ball's volume " + platform::formatShortest(volume) + " at " +
           platform::formatShortest(temperature) + " ºC breaks Charles' law";
  return std::nullopt;
}

std::array<float, 2> BallStoryLine::apparatus() const { return {volume, temperature}; }

std::optional<Trial> BallStoryLine::trial() const { return Trial{v1, t1, v2, t2}; }
