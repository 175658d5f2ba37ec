/*
 * Runs a Charles' law lesson in which one slider value drives the balloon's picture, height,
 * particle speed, temperature and volume. Slider_Changed keeps that live state; takeInitial
 * freezes a rounded copy in v1 and t1, and computeFinal later derives t2 and v2 from it, so the
 * initial values must be taken first. On the guided pages pageAction picks a step that fills the
 * board texts, launches them and composes a sentence for the page that follows. takeInitial and
 * takeFinal fill the same texts without launching them, the latter with the whole solution at
 * once.
 */
#include "lessons/air_balloon_story_line.h"

#include <limits>

#include "lessons/air_balloon_texts.h"
#include "lessons/gas_law.h"
#include "platform/format.h"

namespace {

using platform::formatF2;
using platform::roundedF2;

constexpr int dividerWrite = BarsBesideSolution::dividerWrite;

// The solution pages are those whose step in pageAction calls launchSolution, so the two must
// change together.
const LessonParameters parameters{
    .script = air_balloon_texts::script,
    .lastPage = 16,
    .solutionLines = 3,
    .stages = BarsBesideSolution::stages(),
    .besideStage = dividerWrite,
    .freeModeOnLaterPages = false,
    .solutionPages = {9, 11, 12, 13},
    .finalPage = 11,
    .instruments = {{"Volume Reading", 0, "m³"}, {"Temperature Reading", 1, "ºC"}},
    .freeModeLine = air_balloon_texts::freeMode,
};

// A band of slider values, above `from` and up to `to`, and what the balloon shows in it.
struct Band {
  float from;
  float to;
  const char* sprite;
  float playbackSpeed;
};

// The first band holds the lowest value alone; values outside every band change nothing.
const Band bands[] = {
    {1, 1, "Charles Law/Air Balloon/HAB Sequence/HAB1", 0.3f},
    {1, 2, "Charles Law/Air Balloon/HAB Sequence/HAB2", 0.5f},
    {2, 3, "Charles Law/Air Balloon/HAB Sequence/HAB3", 0.7f},
    {3, 4, "Charles Law/Air Balloon/HAB Sequence/HAB4", 0.8f},
    {4, 5, "Charles Law/Air Balloon/HAB Sequence/HAB5", 0.9f},
};

// The lowest band has equal ends, so the loop's test can't match it and the value 1 needs its own
// check. Upper ends belong to their band: 2 gives HAB2, 2.5 gives HAB3, and 0.5 or 6 gives null.
const Band* bandOf(float value) {
  if (value == bands[0].to) return &bands[0];
  for (const Band& band : bands)
    if (band.from < value && value <= band.to) return &band;
  return nullptr;
}

constexpr float celsiusToKelvin = 273.15f;
// The envelope's air keeps the atmosphere's pressure, so its volume follows Charles' law through
// the lesson's starting state: 70000 m³ at 125 ºC.
constexpr float startVolume = 70000;
// The slider's lowest value, 1, maps to this temperature (1 × 5 + 120), and the fields temperature
// and volume start from the same pair. Changing one of these alone would make the readings jump at
// the first slider move.
constexpr float startTemperature = 125;

}  // namespace

AirBalloonStoryLine::AirBalloonStoryLine() : StoryLine(parameters) {}

void AirBalloonStoryLine::describe(platform::ComponentBuilder<AirBalloonStoryLine>& type) {
  using platform::PartKind;
  using A = AirBalloonStoryLine;
  describeFrame(type, parameters, {.arrow = true});
  // Declares each picture that showBand may ask the world to load.
  for (const Band& band : bands) type.loadsSprite(band.sprite);
  type.fieldsAfter("arrow")
      .publicField("gasParticles", &A::gasParticles)
      .fieldsAtEnd()
      .privateField("v1", &A::v1)
      .privateField("v2", &A::v2)
      .privateField("t1", &A::t1)
      .privateField("t2", &A::t2)
      .privateField("temperature", &A::temperature)
      .privateField("volume", &A::volume)
      .operation("Slider_Changed", &A::Slider_Changed)
      // The temperature in kelvin (value × 5 + 393.15), and with it the volume, stays positive
      // above -78.63.
      .lookupSlider("Thermo Slider", &A::thermoSlider, -78.63f,
                    std::numeric_limits<float>::infinity())
      .lookup("Air Balloon", &A::balloon, {PartKind::Image});
}

// A balloon without any sprite counts as broken too.
std::optional<std::string> AirBalloonStoryLine::brokenInvariant() const {
  const platform::Sprite* sprite = balloon->image()->sprite();
  bool known = false;
  for (const Band& band : bands) known = known || (sprite && sprite->path == band.sprite);
  if (!known) return "the balloon's picture is none of the five";
  return std::nullopt;
}

// The steps of pages 9 and 11 to 14 write one page ahead, since the script has no text for pages
// 10 and 12 to 15: page 9 fills sentences[10], so the sentence is there before its page comes.
void AirBalloonStoryLine::pageAction(int page) {
  switch (page) {
    case 4:
    case 10: awaitControl(); break;
    case 6: gasParticles->object().setActive(true); break;
    case 9: recordInitial(); break;
    case 11: recordFinal(); break;
    case 12: multiplyBothSides(); break;
    case 13: giveResult(); break;
    case 14: composeConclusion(); break;
    default: break;
  }
}

// Skipping may pass over page 6, which otherwise switches the particles on.
void AirBalloonStoryLine::skipSteps() { gasParticles->object().setActive(true); }

float AirBalloonStoryLine::kelvin() const { return temperature + celsiusToKelvin; }

// Charles' law solved for the final volume: the product first, then the division.
void AirBalloonStoryLine::computeFinal() {
  // Rounded first, so that the result follows from the figures shown on the board. With the slider
  // at 5: 145 ºC is 418.15 K, and 418.15 × 70000 / 398.15 is about 73516.26 m³. While t1 is still
  // 0 the division has no finite result.
  t2 = roundedF2(kelvin());
  v2 = (t2 * v1) / t1;
}

void AirBalloonStoryLine::recordInitial() {
  takeInitial();
  sentences[10] = air_balloon_texts::page10(formatF2(volume), formatF2(temperature));
  launchSolution();
}

// Fixes t2 and v2 for the rest of the guided solution: pages 12 to 14 only format them, so the
// result stays hidden until giveResult although it is known here.
void AirBalloonStoryLine::recordFinal() {
  computeFinal();
  sentences[12] = air_balloon_texts::page12(t2 > t1, formatF2(temperature), formatF2(t2));
  COfulltext = "";
  SOfulltext = air_balloon_texts::fractionBlock(formatF2(t2), formatF2(v1), formatF2(t1));
  launchSolution();
  DWfulltext = air_balloon_texts::firstBar;
  launchStage(dividerWrite);
}

void AirBalloonStoryLine::multiplyBothSides() {
  sentences[13] = air_balloon_texts::page13(formatF2(t2));
  COfulltext = "";
  SOfulltext = air_balloon_texts::multipliedBlock(formatF2(t2), formatF2(v1), formatF2(t1));
  launchSolution();
  DWfulltext = air_balloon_texts::secondBar;
  launchStage(dividerWrite);
}

void AirBalloonStoryLine::giveResult() {
  sentences[14] = air_balloon_texts::page14(formatF2(v2));
  COfulltext = air_balloon_texts::strokes;
  SOfulltext = air_balloon_texts::guidedResult(formatF2(v2));
  launchSolution();
  readBoardOnceTyped();
}

void AirBalloonStoryLine::composeConclusion() {
  sentences[15] =
      air_balloon_texts::page15(t2 > t1, formatF2(v1), formatF2(t1), formatF2(v2), formatF2(t2));
}

// A value outside every band keeps the old picture and particle speed, while height, temperature
// and volume still follow it. From 1 to 5 the height runs from 30 to 150 and the temperature from
// 125 to 145 ºC.
void AirBalloonStoryLine::Slider_Changed(float sliderValue) {
  showBand(sliderValue);
  platform::Vector3 position = balloon->localPosition();
  position.y = sliderValue * 30;
  balloon->setLocalPosition(position);
  temperature = sliderValue * 5 + 120;
  volume = gas_law::inProportionToKelvin(startVolume, startTemperature, temperature);
  controlWorked({11, 5});
  getFinalGate();
}

void AirBalloonStoryLine::showBand(float sliderValue) {
  const Band* band = bandOf(sliderValue);
  if (!band) return;
  balloon->image()->setSprite(world().loadSprite(band->sprite));
  gasParticles->setPlaybackSpeed(band->playbackSpeed);
}

void AirBalloonStoryLine::experimentTick() {
  thermoSlider->setInteractable(controlEnabled({5, 8, 11}, t2));
}

// Clears the recorded values only; temperature and volume still describe where the slider stands.
void AirBalloonStoryLine::zeroValues() { v1 = v2 = t1 = t2 = 0; }

void AirBalloonStoryLine::takeInitial() {
  v1 = roundedF2(volume);
  t1 = roundedF2(kelvin());
  COfulltext = "";
  SOfulltext = air_balloon_texts::initialBlock(formatF2(v1), formatF2(t1));
}

// computeFinal must come first, as all three blocks print its results.
void AirBalloonStoryLine::takeFinal() {
  computeFinal();
  COfulltext = air_balloon_texts::strokes;
  SOfulltext = air_balloon_texts::fractionBlock(formatF2(t2), formatF2(v1), formatF2(t1)) +
               air_balloon_texts::multipliedBlock(formatF2(t2), formatF2(v1), formatF2(t1)) +
               air_balloon_texts::freeResult(formatF2(v2));
  DWfulltext = air_balloon_texts::bothBars();
}

// The order matches the indices 0 and 1 given to the instruments in the parameters.
std::array<float, 2> AirBalloonStoryLine::apparatus() const { return {volume, temperature}; }

// Volume and temperature go in pairs, initial then final, unlike the order in which the fields are
// declared; all are floats, so a swap would still compile.
std::optional<Trial> AirBalloonStoryLine::trial() const { return Trial{v1, t1, v2, t2}; }
