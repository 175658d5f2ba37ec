/*
 * Runs the spray paint can experiment and supplies its figures and texts to the base story line.
 * Each frame, experimentTick sprays while the trigger is pressed: the pressure rises, and the
 * volume, paint level and paint surface are worked out from it. As pages are left, pageAction
 * stores rounded figures, composes the next page and launches the typing on the board. The free
 * mode stores the same figures through takeInitial and takeFinal, which leave the launching to the
 * base class. The initial figures must be taken before the final ones, since v2 is computed from
 * them.
 */
#include "lessons/spray_can_story_line.h"

#include <algorithm>

#include "lessons/gas_law.h"
#include "lessons/spray_can_texts.h"
#include "platform/format.h"

namespace {

using platform::formatF2;
using platform::roundedF2;

// Stages after the chain's head, SolutionWrite.
constexpr int dividerWrite = 1;
constexpr int crossout = 2;

// The pages in `solutionPages` are the ones whose pageAction calls launchSolution, so a chain
// still typing is completed before its texts are replaced; a new launching page belongs there too.
// Page 8 is `finalPage` because leaving it computes v2, which completes the trial.
const LessonParameters parameters{
    .script = spray_can_texts::script,
    .lastPage = 13,
    .solutionLines = 3,
    .stages = {{.name = "SolutionWrite",
                .source = &StoryLine::SOfulltext,
                .target = "Line 1",
                .wait = 0,
                .then = {dividerWrite, crossout}},
               {.name = "DividerWrite",
                .source = &StoryLine::DWfulltext,
                .target = "Line 2",
                .wait = 0,
                .then = {}},
               {.name = "Crossout",
                .source = &StoryLine::COfulltext,
                .target = "Line 3",
                .wait = 0,
                .then = {}}},
    .besideStage = noBesideStage,
    .freeModeOnLaterPages = false,
    .solutionPages = {6, 8, 9, 10},
    .finalPage = 8,
    .instruments = {{"Pressure Reading", 0, "atm"}, {"Volume Reading", 1, "ml"}},
    .sought = 3,
    .freeModeLine = spray_can_texts::freeMode,
};

// The trigger's local height when pressed and when released.
constexpr float pressedY = 258;
constexpr float releasedY = 272;

// One frame of spraying raises the pressure by this much.
constexpr float pressureStep = 0.05f;
// The can's contents keep their temperature, so the volume follows Boyle's law through the
// lesson's starting state, a full can of 35 ml at 1 atm; the paint level shows that volume.
constexpr float fullPressure = 1;
constexpr float fullVolume = 35;
// How far the paint surface sinks for the whole of the level.
constexpr float surfaceTravel = 265;
// Spraying stops at the first level at or below this, the surface at or below its floor.
constexpr float emptyLevel = 0.05f;
constexpr float surfaceFloor = -202.5f;
// The demonstration on page 4 ends once the level has sunk below this; the comparison is made in
// double precision.
constexpr double demoLevel = 0.6;

constexpr float sprayRate = 250;
constexpr float gasSpeedPressed = 1;
constexpr float gasSpeedReleased = 0.3f;

// A full can: its paint surface sits here. The value is the one the can was built with, not 61.9.
constexpr float fullSurfaceY = 61.89999f;

}  // namespace

SprayCanStoryLine::SprayCanStoryLine() : StoryLine(parameters) {}

void SprayCanStoryLine::describe(platform::ComponentBuilder<SprayCanStoryLine>& type) {
  using platform::PartKind;
  using S = SprayCanStoryLine;
  describeFrame(type, parameters, {.arrow = true});
  type.fieldsAfter("yesOrNo")
      .privateField("liqcolpos", &S::liqcolpos)
      .fieldsAfter("arrow")
      .publicField("pressurizedGas", &S::pressurizedGas)
      .fieldsAtEnd()
      .privateField("p1", &S::p1)
      .privateField("p2", &S::p2)
      .privateField("v1", &S::v1)
      .privateField("v2", &S::v2)
      .privateField("pressure", &S::pressure)
      .privateField("volume", &S::volume)
      .privateField("trigger", &S::trigger)
      .operation("Trigger_OnOff", &S::Trigger_OnOff)
      .operation("Trigger_Off_Only", &S::Trigger_Off_Only)
      .lookup("Trigger", &S::triggerButton, {PartKind::Button})
      .lookup("Liquid", &S::liquid)
      .lookup("Liquid Collider", &S::liquidCollider)
      .lookup("Spray Effect", &S::sprayEffect);
}

// The level is 1 / pressure, so spraying stops near 20 atm. The last step may start just above
// 0.05 and land near 1 / 20.05 = 0.0499, which the lower bound of 0.048 still admits.
std::optional<std::string> SprayCanStoryLine::brokenInvariant() const {
  float level = liquid->fillAmount();
  if (level < 0.048f || level > 1)
    return "the paint level " + platform::formatShortest(level) + " left 0.048..1";
  return std::nullopt;
}

// `page` is the page being left, so each text is composed just before its own page is shown:
// leaving 6 writes page 7. Leaving 3 or 7 hides Next for the page on which the trigger has to be
// used.
void SprayCanStoryLine::pageAction(int page) {
  switch (page) {
    case 3:
    case 7: awaitControl(); break;
    case 4: forcedRelease(); break;
    case 6: recordInitial(); break;
    case 8: recordFinal(); break;
    case 9: divideBothSides(); break;
    case 10: giveResult(); break;
    case 11: composeConclusion(); break;
    default: break;
  }
}

// The starting figures are whatever the demonstration left in the can: if it ran to its own end,
// 1.70 atm and 35 / 1.70 = 20.59 ml.
void SprayCanStoryLine::recordInitial() {
  p1 = roundedF2(pressure);
  v1 = roundedF2(volume);
  sentences[7] = spray_can_texts::page7(formatF2(volume), formatF2(pressure));
  // The bar and stroke stages run after the solution text in any case; empty texts make them add
  // nothing to their lines.
  DWfulltext = COfulltext = "";
  SOfulltext = spray_can_texts::initialBlock(formatF2(p1), formatF2(v1));
  launchSolution();
}

// Without the release the can would go on spraying on the next pages, and the read-outs would move
// away from p2.
void SprayCanStoryLine::recordFinal() {
  forcedRelease();
  computeFinalVolume();
  sentences[9] = spray_can_texts::page9(formatF2(pressure));
  DWfulltext = COfulltext = "";
  SOfulltext = spray_can_texts::equationBlock(formatF2(p1), formatF2(v1), formatF2(p2));
  launchSolution();
}

void SprayCanStoryLine::divideBothSides() {
  sentences[10] = spray_can_texts::page10(formatF2(p2));
  DWfulltext = spray_can_texts::bar;
  COfulltext = "";
  SOfulltext = spray_can_texts::dividedBlock(formatF2(p1), formatF2(v1), formatF2(p2));
  launchSolution();
}

void SprayCanStoryLine::giveResult() {
  sentences[11] = spray_can_texts::page11(formatF2(v2));
  DWfulltext = "";
  COfulltext = spray_can_texts::strokes;
  SOfulltext = spray_can_texts::resultLine(formatF2(v2));
  launchSolution();
  readBoardOnceTyped();
}

void SprayCanStoryLine::composeConclusion() {
  sentences[12] = spray_can_texts::page12(formatF2(v1), formatF2(p1), formatF2(v2), formatF2(p2));
}

void SprayCanStoryLine::computeFinalVolume() {
  p2 = roundedF2(pressure);
  v2 = (p1 * v1) / p2;
}

void SprayCanStoryLine::Trigger_OnOff() {
  platform::Vector3 position = triggerButton->localPosition();
  if (trigger == released) triggerButton->setLocalPosition({position.x, pressedY, position.z});
  if (trigger == pressed) {
    triggerButton->setLocalPosition({position.x, releasedY, position.z});
    trigger = 0;
  }
  // From released, 1 becomes 2; from pressed, the 0 set above becomes 1.
  trigger = trigger + 1;
  controlWorked({4, 8});
  getFinalGate();
}

void SprayCanStoryLine::Trigger_Off_Only() { forcedRelease(); }

// Marking the trigger as pressed first makes the toggle end at released from either state. Its
// side effects come too: Get Final may be enabled, so a caller that wants it disabled must do that
// afterwards.
void SprayCanStoryLine::forcedRelease() {
  trigger = pressed;
  Trigger_OnOff();
}

void SprayCanStoryLine::experimentTick() {
  // Once Get Final has set v2, the trigger stays locked in the free mode until Reset zeroes v2.
  triggerButton->button()->setInteractable(controlEnabled({4, 8}, v2));
  float level = liquid->fillAmount();
  // At 1.65 atm the level is 0.606 and at 1.70 it is 0.588, so a full can stops after 14 steps.
  // Releasing before the pressed branch below keeps this frame from spraying.
  if ((dialoguepage == 4 || dialoguepage == 5) && trigger == pressed &&
      static_cast<double>(level) < demoLevel)
    Trigger_OnOff();
  platform::Vector3 surface = liquidCollider->localPosition();
  // spray moves the surface from this copy, so it is refreshed from the scene first.
  liqcolpos = {surface.x, surface.y};
  if (trigger == pressed) {
    pressurizedGas->setPlaybackSpeed(gasSpeedPressed);
    if (level > emptyLevel) {
      spray();
      sprayEffect->setEmissionRate(sprayRate);
    } else {
      sprayEffect->setEmissionRate(0);
    }
  }
  if (trigger == released) {
    pressurizedGas->setPlaybackSpeed(gasSpeedReleased);
    sprayEffect->setEmissionRate(0);
  }
}

void SprayCanStoryLine::spray() {
  pressure = pressure + pressureStep;
  // At 2 atm the volume is 17.5 ml, the level 0.5 and the surface at 61.9 - 265 × 0.5 = -70.6.
  volume = gas_law::boyle(fullPressure, fullVolume, pressure);
  float level = volume / fullVolume;
  liquid->setFillAmount(level);
  if (liqcolpos.y > surfaceFloor) {
    liqcolpos.y = std::max(surfaceFloor, fullSurfaceY - surfaceTravel * (1 - level));
    liquidCollider->setLocalPosition({liqcolpos.x, liqcolpos.y, 0});
  }
}

void SprayCanStoryLine::resetBeforeStop() { forcedRelease(); }

void SprayCanStoryLine::zeroValues() { p1 = p2 = v1 = v2 = 0; }

void SprayCanStoryLine::resetAfterZero() { refill(); }

// Pressure, volume, level and surface go back together, since spray derives the other three from
// the pressure.
void SprayCanStoryLine::refill() {
  pressure = fullPressure;
  volume = fullVolume;
  liquid->setFillAmount(1);
  liqcolpos.y = fullSurfaceY;
  liquidCollider->setLocalPosition({liqcolpos.x, fullSurfaceY, 0});
  // Switching the gas off and on again starts its effect afresh.
  pressurizedGas->object().setActive(false);
  pressurizedGas->object().setActive(true);
}

// Set_Initial launches the typing afterwards; a launch here as well would put the block on the
// board twice.
void SprayCanStoryLine::takeInitial() {
  forcedRelease();
  p1 = roundedF2(pressure);
  v1 = roundedF2(volume);
  DWfulltext = COfulltext = "";
  SOfulltext = spray_can_texts::initialBlock(formatF2(p1), formatF2(v1));
}

void SprayCanStoryLine::takeFinal() {
  forcedRelease();
  computeFinalVolume();
  SOfulltext = spray_can_texts::equationBlock(formatF2(p1), formatF2(v1), formatF2(p2)) +
               spray_can_texts::dividedBlock(formatF2(p1), formatF2(v1), formatF2(p2)) +
               spray_can_texts::resultLine(formatF2(v2));
  DWfulltext = spray_can_texts::bar;
  COfulltext = spray_can_texts::strokes;
}

// The order is tied to `quantity` in the instruments: 0 shows the pressure, 1 the volume.
std::array<float, 2> SprayCanStoryLine::apparatus() const { return {pressure, volume}; }

std::optional<Trial> SprayCanStoryLine::trial() const { return Trial{p1, v1, p2, v2}; }
