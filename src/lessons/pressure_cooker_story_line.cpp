/*
 * Simulates a sealed cooker whose temperature moves a fixed step per frame, and turns recorded
 * states into the lesson's sentences and worked solution. A tap on the stove picks the next heat
 * setting and clears isPause; recording a state sets isPause, which freezes the cooker at the
 * recorded values. The guided pages depend on their order: page 7 stores p1 and t1, page 9 derives
 * p2 from them, and pages 10 to 12 write those values out. The free mode does the same arithmetic
 * in takeInitial and takeFinal but composes the solution in one go.
 */
#include "lessons/pressure_cooker_story_line.h"

#include <array>

#include "lessons/gas_law.h"
#include "lessons/pressure_cooker_texts.h"
#include "platform/format.h"
#include "sound/sound_management.h"

namespace {

using platform::formatF2;
using platform::roundedF2;
namespace texts = pressure_cooker_texts;

constexpr float kelvinOffset = 273.15f;
constexpr float coolest = 40;   // ºC: cooling stops at or just below it
constexpr float hottest = 120;  // ºC: heating stops just above it
constexpr float boilingPoint = 100;
constexpr float boilingBand = 90;  // the boiling state changes only from here up to the hottest
// The sealed cooker keeps its volume, so its pressure follows Gay-Lussac's law through the
// lesson's starting state: sealed at 40 ºC under the atmosphere's 14.70 psi (absolute).
constexpr float startPressure = 14.70f;
constexpr float startTemperature = coolest;

// Works from the fixed starting state and not from the previous frame, so rounding doesn't build
// up in the pressure. At 100 ºC it gives 14.70 * 373.15 / 313.15, about 17.52 psi.
float pressureAt(float celsius) {
  return gas_law::inProportionToKelvin(startPressure, startTemperature, celsius);
}

constexpr int dividerWrite = BarsBesideSolution::dividerWrite;

// The solution pages are those whose pageAction calls launchSolution, and the final page is the
// one that runs recordFinal; changing one means changing the other.
const LessonParameters parameters{
    .script = pressure_cooker_texts::script,
    .lastPage = 14,
    .solutionLines = 3,
    .stages = BarsBesideSolution::stages(),
    .besideStage = dividerWrite,
    .freeModeOnLaterPages = true,
    .solutionPages = {7, 9, 10, 11},
    .finalPage = 9,
    .instruments = {{"Pressure Reading", 0, "psi"}},
    .freeModeLine = pressure_cooker_texts::freeMode,
};

}  // namespace

namespace pressure_cooker {

// In each row the first two values apply while the setting is on, and the last two describe the
// setting a tap leads to, so the row for high carries the switch and flame values of off. A state
// outside 1 to 4 makes at() throw.
const HeatSetting& heatSetting(int state) {
  static const std::array<HeatSetting, 4> settings{{
      {false, 0.05f, 1, -45},  // off; a tap turns it to low
      {true, 0.05f, 2, -41},   // low
      {true, 0.1f, 3, -37},    // medium
      {true, 0.15f, 0, -58},   // high; a tap turns it off
  }};
  return settings.at(static_cast<std::size_t>(state - 1));
}

std::optional<SteamRates> steamBand(float temperature) {
  if (temperature < coolest || temperature > hottest) return std::nullopt;
  // Each limit belongs to the band above it: 70 ºC gives 100 and 5, and 90 ºC gives 600 and 50.
  if (temperature < 50) return SteamRates{0, 0};
  if (temperature < 70) return SteamRates{50, 0};
  if (temperature < boilingBand) return SteamRates{100, 5};
  return SteamRates{600, 50};
}

}  // namespace pressure_cooker

PressureCookerStoryLine::PressureCookerStoryLine() : StoryLine(parameters) {}

void PressureCookerStoryLine::describe(platform::ComponentBuilder<PressureCookerStoryLine>& type) {
  using platform::PartKind;
  using S = PressureCookerStoryLine;
  describeFrame(type, parameters, {});
  type.fieldsAfter("yesOrNo")
      .privateField("onFire", &S::onFire)
      .privateField("boiling", &S::boiling)
      .privateField("switcher", &S::switcher)
      .privateField("isPause", &S::isPause)
      .fieldsAfter("fulltext")
      .privateField("p1", &S::p1)
      .privateField("t1", &S::t1)
      .privateField("p2", &S::p2)
      .privateField("t2", &S::t2)
      .fieldsAtEnd()
      .privateField("temperature", &S::temperature)
      .privateField("pressure", &S::pressure)
      .privateField("state", &S::state)
      .operation("Switcher", &S::Switcher)
      .lookup("On Fire", &S::onFire)
      .lookup("Boiling", &S::boiling)
      .lookup("Switcher Click", &S::switcher)
      .lookup("Switcher", &S::stoveSwitch, {PartKind::Button, PartKind::Animator})
      .lookup("Fire", &S::fire)
      .lookup("Temperature Guide", &S::temperatureGuide)
      .lookup("Steam", &S::steam)
      .lookup("Steam Leak", &S::steamLeak)
      .lookup("Water Boiling", &S::waterBoiling);
}

// The margins cover the step taken after the limit test: heating from 120 can reach 120.15 at
// high, and cooling from just above 40 can end near 39.95.
std::optional<std::string> PressureCookerStoryLine::brokenInvariant() const {
  if (temperature < 39.9f || temperature > 120.2f)
    return "the cooker's temperature " + platform::formatShortest(temperature) +
           " left 39.9..120.2";
  return std::nullopt;
}

void PressureCookerStoryLine::pageAction(int page) {
  switch (page) {
    case 4:
      // Switcher shows the Next button again on page 5, so the learner has to tap the stove before
      // going on.
      hideNextButton();
      stoveSwitch->animator()->setInteger("State", 4);
      break;
    case 7: recordInitial(); break;
    case 9: recordFinal(); break;
    case 10: multiplyBothSides(); break;
    case 11: giveResult(); break;
    case 12: composeConclusion(); break;
    default: break;
  }
}

void PressureCookerStoryLine::recordInitial() {
  isPause = true;
  // Rounded before being stored, so later results follow from the very figures on the board: 40 ºC
  // is kept as 313.15 K.
  t1 = roundedF2(temperature + kelvinOffset);
  p1 = roundedF2(pressure);
  // The action of one page composes the sentence of the next, here page 8; the later actions do
  // likewise.
  sentences[8] = texts::page8(formatF2(p1), formatF2(temperature));
  COfulltext = "";
  SOfulltext = texts::initialBlock(formatF2(p1), formatF2(t1));
  launchSolution();
}

void PressureCookerStoryLine::recordFinal() {
  isPause = true;
  t2 = roundedF2(temperature + kelvinOffset);
  // Solves P₁ / T₁ = P₂ / T₂ with the recorded values instead of reading the live pressure: 14.70
  // psi at 313.15 K brought to 353.15 K gives about 16.58 psi. It needs t1 from recordInitial.
  p2 = t2 * p1 / t1;
  sentences[10] = texts::page10(t2 > t1, formatF2(temperature), formatF2(t2));
  COfulltext = "";
  SOfulltext = texts::fractionBlock(formatF2(p1), formatF2(t1), formatF2(t2));
  launchSolution();
  DWfulltext = texts::firstBar;
  launchStage(dividerWrite);
}

// Computes nothing new: it restates the values recorded on pages 7 and 9 as the next step of the
// solution.
void PressureCookerStoryLine::multiplyBothSides() {
  sentences[11] = texts::page11(formatF2(t2));
  COfulltext = "";
  SOfulltext = texts::multipliedBlock(formatF2(p1), formatF2(t1), formatF2(t2));
  launchSolution();
  DWfulltext = texts::secondBar;
  launchStage(dividerWrite);
}

void PressureCookerStoryLine::giveResult() {
  sentences[12] = texts::page12(formatF2(p2));
  COfulltext = texts::strokes;
  SOfulltext = texts::guidedResult(formatF2(p2));
  launchSolution();
  readBoardOnceTyped();
}

void PressureCookerStoryLine::composeConclusion() {
  sentences[13] = texts::page13(t2 > t1, formatF2(p1), formatF2(t1), formatF2(p2), formatF2(t2));
}

void PressureCookerStoryLine::Switcher() {
  switcher->play();
  isPause = false;
  // Read before `state` moves on, because the row of the setting being left holds the values for
  // the one being entered. From off, the tap sends 1 to the animator, puts the flame at -45 and
  // makes the state 2.
  const pressure_cooker::HeatSetting& setting = pressure_cooker::heatSetting(state);
  platform::Vector3 position = fire->localPosition();
  stoveSwitch->animator()->setInteger("State", setting.switchState);
  fire->setLocalPosition({position.x, setting.fireY, 0});
  state = state == 4 ? 1 : state + 1;
  if (dialoguepage == 5) nextbutton->object().setActive(true);
  getFinalGate();
}

void PressureCookerStoryLine::experimentTick() {
  followEffectsVolume();
  gateSwitch();
  if (!isPause) simulate();
  gateNextOnPageNine();
}

void PressureCookerStoryLine::followEffectsVolume() {
  // Before any sound manager has started there is no effects channel to follow.
  if (!SoundManagement::ADS_universal) return;
  float volume = SoundManagement::ADS_universal->volume();
  // Copied each frame, so a change of the effects volume reaches sounds that are already playing.
  for (platform::AudioChannel* channel : {onFire, boiling, switcher}) channel->setVolume(volume);
}

void PressureCookerStoryLine::gateSwitch() {
  // Taps are refused while the switch is still animating, so the setting can't run ahead of what
  // the switch shows.
  stoveSwitch->button()->setInteractable(controlEnabled({5, 9}, p2) &&
                                         !stoveSwitch->animator()->isInTransition(0));
}

void PressureCookerStoryLine::simulate() {
  // Heat comes first so that the reading and the steam show this frame's temperature.
  stepHeat();
  temperatureGuide->setText(platform::formatWhole(temperature) + " ºC");
  showSteamAndBoiling();
}

// The step is per call and takes no account of elapsed time, so the frame rate sets the pace: low
// needs about 1600 frames from 40 to 120 ºC.
void PressureCookerStoryLine::stepHeat() {
  const pressure_cooker::HeatSetting& setting = pressure_cooker::heatSetting(state);
  // The test comes before the step and nothing clamps after it.
  if (setting.heats && temperature <= hottest) {
    temperature = temperature + setting.temperatureStep;
    pressure = pressureAt(temperature);
    // The test keeps the burner sound from being started again on each heating frame.
    if (!onFire->isPlaying()) onFire->play();
  } else if (!setting.heats && temperature > coolest) {
    temperature = temperature - setting.temperatureStep;
    pressure = pressureAt(temperature);
    if (onFire->isPlaying()) onFire->stop();
  }
}

void PressureCookerStoryLine::showSteamAndBoiling() {
  std::optional<pressure_cooker::SteamRates> rates = pressure_cooker::steamBand(temperature);
  // Just past either limit nothing is touched, so steam, animation and sound carry on as they
  // were.
  if (!rates) return;
  steam->setEmissionRate(rates->steam);
  steamLeak->setEmissionRate(rates->leak);
  // Cooling turns the boiling off between 100 and 90 ºC; steps of 0.05 can't jump that band, so
  // colder frames need no check.
  if (temperature < boilingBand) return;
  bool boils = temperature >= boilingPoint;
  waterBoiling->setBool("Boiling", boils);
  if (boils && !boiling->isPlaying()) boiling->play();
  if (!boils && boiling->isPlaying()) boiling->stop();
}

void PressureCookerStoryLine::gateNextOnPageNine() {
  // On other pages the Next button is left alone, which keeps it hidden after page 4 until the
  // stove is tapped.
  if (dialoguepage != 9) return;
  // Page 9 is entered frozen, and only the switch releases it: once the learner has changed the
  // setting they may go on, even where the temperature cannot follow (heating at the hottest).
  nextbutton->object().setActive(!isPause);
}

void PressureCookerStoryLine::resetBeforeStop() { isPause = false; }

// Clears the recorded states and leaves the cooker's own temperature, pressure and heat setting as
// they are.
void PressureCookerStoryLine::zeroValues() { p1 = t1 = p2 = t2 = 0; }

// Stores the same values as recordInitial but composes no sentence and launches nothing itself.
void PressureCookerStoryLine::takeInitial() {
  isPause = true;
  p1 = roundedF2(pressure);
  t1 = roundedF2(temperature + kelvinOffset);
  COfulltext = "";
  SOfulltext = texts::initialBlock(formatF2(p1), formatF2(t1));
}

void PressureCookerStoryLine::takeFinal() {
  isPause = true;
  t2 = roundedF2(temperature + kelvinOffset);
  // Divides by t1, so takeInitial must have run since zeroValues last cleared it.
  p2 = t2 * p1 / t1;
  COfulltext = texts::strokes;
  SOfulltext = texts::fractionBlock(formatF2(p1), formatF2(t1), formatF2(t2)) +
               texts::multipliedBlock(formatF2(p1), formatF2(t1), formatF2(t2)) +
               texts::freeResult(formatF2(p2));
  DWfulltext = texts::bothBars;
}

// These are the live readings, in psi and ºC, whereas trial() gives the recorded states with
// temperatures in kelvin.
std::array<float, 2> PressureCookerStoryLine::apparatus() const { return {pressure, temperature}; }

std::optional<Trial> PressureCookerStoryLine::trial() const { return Trial{p1, t1, p2, t2}; }
