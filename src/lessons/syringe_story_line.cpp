/*
 * Runs the Boyle's law lesson on a syringe: the slider sets a volume, the pressure follows from
 * it, and both become page texts and a worked solution for P₂. Slider_Changed keeps the live
 * volume and pressure. In the guided walk pageAction takes rounded snapshots of them, computes,
 * and launches the typing; in the free mode takeInitial and takeFinal compose the same solution in
 * two steps. The initial values have to be taken before the final ones, since p2 is computed from
 * p1 and v1.
 */
#include "lessons/syringe_story_line.h"

#include <limits>

#include "lessons/gas_law.h"
#include "lessons/syringe_texts.h"
#include "platform/format.h"

namespace {

using platform::formatF2;
using platform::roundedF2;

// The air in the syringe keeps its temperature, so its pressure follows Boyle's law through the
// lesson's starting state: 2.37 atm at 3.63 ml.
constexpr float startPressure = 2.37f;
constexpr float startVolume = 3.63f;

// The stages after the head. The pages that extend line 2 launch the chain from SolutionWrite2.
constexpr int solutionWrite2 = 1;
// These numbers are positions in the stages table below, so reordering the table means changing
// them too.
constexpr int dividerWrite = 2;
constexpr int crossout = 3;

// Every chain passes through SolutionWrite2, which starts both DividerWrite and Crossout. A step
// that has nothing for one of them must therefore empty its text before launching.
const LessonParameters parameters{
    .script = syringe_texts::script,
    .lastPage = 13,
    .solutionLines = 4,
    .stages = {{.name = "SolutionWrite1",
                .source = &StoryLine::SOfulltext,
                .target = "Line 1",
                .wait = 0,
                .then = {solutionWrite2}},
               {.name = "SolutionWrite2",
                .source = &StoryLine::SO2fulltext,
                .target = "Line 2",
                .wait = 0,
                .then = {dividerWrite, crossout}},
               {.name = "DividerWrite",
                .source = &StoryLine::DWfulltext,
                .target = "Line 3",
                .wait = 0,
                .then = {}},
               {.name = "Crossout",
                .source = &StoryLine::COfulltext,
                .target = "Line 4",
                .wait = 0,
                .then = {}}},
    .besideStage = noBesideStage,
    .freeModeOnLaterPages = false,
    .solutionPages = {6, 8, 9, 10},
    .finalPage = 8,
    .instruments = {{"Pressure Reading", 0, "atm"}},
    .freeModeLine = syringe_texts::freeMode,
};

}  // namespace

// The base keeps a reference to the table, not a copy, so the table has to outlive every lesson;
// its namespace scope ensures that.
SyringeStoryLine::SyringeStoryLine() : StoryLine(parameters) {}

void SyringeStoryLine::describe(platform::ComponentBuilder<SyringeStoryLine>& type) {
  using platform::PartKind;
  using S = SyringeStoryLine;
  describeFrame(type, parameters,
                {.arrow = true, .secondSolution = true, .solutionSource = "SO1fulltext"});
  type.privateField("p1", &S::p1)
      .privateField("p2", &S::p2)
      .privateField("v1", &S::v1)
      .privateField("v2", &S::v2)
      .privateField("volume", &S::volume)
      .privateField("pressure", &S::pressure)
      .operation("Slider_Changed", &S::Slider_Changed)
      // The volume (value + 1), and with it the pressure, stays positive above -1.
      .lookupSlider("Slider", &S::slider, -1, std::numeric_limits<float>::infinity())
      .lookup("Gas Particles", &S::gasParticles)
      .lookup("Volume Text and Value", &S::volumeText);
}

// Runs for the page being left, so an action can still compose the sentence of the page that
// follows: 6 fills 7, 8 fills 9, and so on up to 11, which fills 12.
void SyringeStoryLine::pageAction(int page) {
  switch (page) {
    case 3:
    case 7: awaitControl(); break;
    case 6: recordInitial(); break;
    case 8: recordFinal(); break;
    case 9: divideBothSides(); break;
    case 10: giveResult(); break;
    case 11: composeConclusion(); break;
    default: break;
  }
}

// The values are rounded to the two decimals the board shows, so that a learner who recalculates
// from the board uses the same numbers.
void SyringeStoryLine::recordInitial() {
  p1 = roundedF2(pressure);
  v1 = roundedF2(volume);
  sentences[7] = syringe_texts::page7(formatF2(volume), formatF2(pressure));
  SO2fulltext = DWfulltext = COfulltext = "";
  SOfulltext = syringe_texts::initialValues(formatF2(p1), formatF2(v1));
  launchSolution();
}

// With 2.37 atm, 3.63 ml and a new volume of 5.00 ml, p2 = 8.6031 / 5 = 1.72062, shown as 1.72.
void SyringeStoryLine::recordFinal() {
  v2 = roundedF2(volume);
  p2 = (p1 * v1) / v2;
  sentences[9] = syringe_texts::page9(v2 > v1, formatF2(volume));
  DWfulltext = COfulltext = "";
  SOfulltext = syringe_texts::finalVolume(formatF2(v2));
  SO2fulltext = syringe_texts::substituted(formatF2(p1), formatF2(v1), formatF2(v2));
  launchSolution();
}

void SyringeStoryLine::divideBothSides() {
  sentences[10] = syringe_texts::page10(formatF2(v2));
  DWfulltext = syringe_texts::fractionBars;
  COfulltext = "";
  SO2fulltext = syringe_texts::dividedSides(formatF2(p1), formatF2(v1), formatF2(v2));
  launchStage(solutionWrite2);
}

void SyringeStoryLine::giveResult() {
  sentences[11] = syringe_texts::page11(formatF2(p2));
  // The fraction bars were typed by the step before, so their text is emptied to keep them from
  // being typed twice.
  DWfulltext = "";
  COfulltext = syringe_texts::strokes;
  SO2fulltext = syringe_texts::result(formatF2(p2));
  launchStage(solutionWrite2);
  readBoardOnceTyped();
}

void SyringeStoryLine::composeConclusion() {
  sentences[12] =
      syringe_texts::page12(v2 > v1, formatF2(v1), formatF2(p1), formatF2(p2), formatF2(v2));
}

// Larger volumes play the particles more slowly: the starting volume of 3.63 ml is slider value
// 2.63, which gives speed 1.1.
void SyringeStoryLine::Slider_Changed(float newValue) {
  if (1 < newValue && newValue < 2) gasParticles->setPlaybackSpeed(1.5f);
  if (2 < newValue && newValue < 3) gasParticles->setPlaybackSpeed(1.1f);
  if (3 < newValue && newValue < 4) gasParticles->setPlaybackSpeed(0.7f);
  if (newValue == 4) gasParticles->setPlaybackSpeed(0.3f);
  // Slider value 4 means 5 ml, and so a pressure of about 1.72 atm.
  volume = newValue + 1;
  pressure = gas_law::boyle(startPressure, startVolume, volume);
  volumeText->setText("Volume = " + formatF2(volume) + " ml");
  // Pages 4 and 8 follow pages 3 and 7, whose actions called awaitControl and took Next away.
  controlWorked({8, 4});
  getFinalGate();
}

// In the free mode a computed p2 is no longer 0, which locks the slider until zeroValues clears
// it.
void SyringeStoryLine::experimentTick() { slider->setInteractable(controlEnabled({4, 6, 8}, p2)); }

void SyringeStoryLine::zeroValues() { p1 = p2 = v1 = v2 = 0; }

// Composes the same texts as recordInitial, but writes no page sentence and launches nothing
// itself.
void SyringeStoryLine::takeInitial() {
  p1 = roundedF2(pressure);
  v1 = roundedF2(volume);
  SO2fulltext = DWfulltext = COfulltext = "";
  SOfulltext = syringe_texts::initialValues(formatF2(p1), formatF2(v1));
}

void SyringeStoryLine::takeFinal() {
  v2 = roundedF2(volume);
  p2 = (p1 * v1) / v2;
  DWfulltext = syringe_texts::fractionBars;
  COfulltext = syringe_texts::strokes;
  SOfulltext = syringe_texts::finalVolume(formatF2(v2));
  SO2fulltext = syringe_texts::substituted(formatF2(p1), formatF2(v1), formatF2(v2)) +
                syringe_texts::dividedSides(formatF2(p1), formatF2(v1), formatF2(v2)) +
                syringe_texts::result(formatF2(p2));
}

// Pressure comes first, as the law's quantity 0, which is the one the Pressure Reading instrument
// shows.
std::array<float, 2> SyringeStoryLine::apparatus() const { return {pressure, volume}; }

std::optional<Trial> SyringeStoryLine::trial() const { return Trial{p1, v1, p2, v2}; }
