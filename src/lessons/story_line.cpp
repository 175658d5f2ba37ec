/*
 * Carries a lesson through its guided pages and then its free experiment, leaving the apparatus
 * and the figures to the derived class. Next_Clicked runs the action of the page being left, then
 * RunDialogue speaks the new page and types it. The worked solution is typed by a chain of stages,
 * each a task with an entry in reveals_; a finished stage starts the ones in its `then`.
 * finishSolution completes a chain at once, and must run before the text fields are changed for a
 * new one. The free mode goes Reset, Set_Initial, a control, Get_Final.
 */
#include "lessons/story_line.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "lessons/board_reading.h"
#include "lessons/lab_notebook.h"
#include "lessons/lesson_table.h"
#include "lessons/spoken_words.h"
#include "platform/format.h"
#include "sound/sound_management.h"

namespace {

// Throws the refusal of one parameter of one lesson.
[[noreturn]] void refuse(std::string_view lesson, const std::string& parameter,
                         const std::string& problem) {
  throw std::invalid_argument(std::string(lesson) + ": parameter " + parameter + " " + problem);
}

// Shown over the free mode's controls once Get Final has worked out a trial.
const char* const afterFinalLine = "Press Reset to start a new trial.";

std::string range(int first, int last) {
  return std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

std::vector<RevealStage> BarsBesideSolution::stages() {
  // No `then` names DividerWrite, so the chain does not start it: it has to be launched beside the
  // head, through launchBeside or launchStage. Its bars appear one character every 0.03 seconds
  // while the solution is still typing.
  return {{.name = "SolutionWrite",
           .source = &StoryLine::SOfulltext,
           .target = "Line 1",
           .wait = 0,
           .then = {crossout}},
          {.name = "DividerWrite",
           .source = &StoryLine::DWfulltext,
           .target = "Line 2",
           .wait = 0.03f,
           .then = {}},
          {.name = "Crossout",
           .source = &StoryLine::COfulltext,
           .target = "Line 3",
           .wait = 0,
           .then = {}}};
}

// Throws at the first parameter that does not fit. The rest of the class relies on these ranges
// and indexes pages, stages, lines and quantities without checking them again.
void checkLessonParameters(std::string_view lesson, const LessonParameters& parameters) {
  const std::vector<ScriptEntry>& script = parameters.script;
  // Page 0 is never shown: the dialogue starts on page 1.
  const int lastScriptPage = StoryLine::pageCount - 1;
  auto checkPage = [&](const std::string& parameter, int page, int last) {
    if (page < 1 || page > last)
      refuse(lesson, parameter,
             "is page " + std::to_string(page) + "; it must be " + range(1, last));
  };
  // Checked first because the next ranges are built on it: a lastPage of 13 allows solution pages
  // 1 to 12.
  checkPage("lastPage", parameters.lastPage, lastScriptPage);
  // Next is out of reach from the last page on, so only an earlier page can be left by it.
  for (std::size_t k = 0; k < parameters.solutionPages.size(); ++k)
    checkPage("solutionPages[" + std::to_string(k) + "]", parameters.solutionPages[k],
              parameters.lastPage - 1);
  // 0 stands for no final page; the dialogue starts on page 1, so Next_Clicked never matches it.
  if (parameters.finalPage != 0)
    checkPage("finalPage", parameters.finalPage, parameters.lastPage - 1);
  for (std::size_t k = 0; k < script.size(); ++k)
    checkPage("script[" + std::to_string(k) + "].page", script[k].page, lastScriptPage);

  if (parameters.solutionLines < 1 || parameters.solutionLines > StoryLine::maxSolutionLines)
    refuse(lesson, "solutionLines",
           "is " + std::to_string(parameters.solutionLines) + "; a board holds " +
               range(1, StoryLine::maxSolutionLines) + " solution lines");
  const int stageCount = static_cast<int>(parameters.stages.size());
  if (stageCount == 0) refuse(lesson, "stages", "is empty; stages[0] heads the solution chain");
  for (int stage = 0; stage < stageCount; ++stage) {
    const RevealStage& definition = parameters.stages[static_cast<std::size_t>(stage)];
    const std::string name = "stages[" + std::to_string(stage) + "]";
    if (!definition.source) refuse(lesson, name + ".source", "is not set");
    bool lineFound = false;
    // A null target matches no line and is refused below with an empty name.
    for (int k = 1; k <= parameters.solutionLines; ++k)
      lineFound =
          lineFound || (definition.target && definition.target == "Line " + std::to_string(k));
    if (!lineFound)
      refuse(lesson, name + ".target",
             "is \"" + std::string(definition.target ? definition.target : "") +
                 "\"; it must be one of Line " + range(1, parameters.solutionLines));
    if (definition.wait < 0) refuse(lesson, name + ".wait", "is below 0 seconds");
    // Only later stages: a stage that started itself again, directly or not, would never let a
    // finished chain end.
    for (std::size_t k = 0; k < definition.then.size(); ++k) {
      int next = definition.then[k];
      if (next <= stage || next >= stageCount)
        refuse(lesson, name + ".then[" + std::to_string(k) + "]",
               "is stage " + std::to_string(next) + "; it must be a later stage of the " +
                   std::to_string(stageCount) + " stages");
    }
  }
  // The head is launched by Get_Final itself; the stage beside it is another one.
  if (parameters.besideStage != noBesideStage &&
      (parameters.besideStage < 1 || parameters.besideStage >= stageCount))
    refuse(lesson, "besideStage",
           "is stage " + std::to_string(parameters.besideStage) + "; it must be noBesideStage (" +
               std::to_string(noBesideStage) + ") or a stage after the head of the " +
               std::to_string(stageCount) + " stages");
  if (!parameters.freeModeLine) refuse(lesson, "freeModeLine", "is not set");
  if (parameters.instruments.size() > StoryLine::maxInstruments)
    refuse(lesson, "instruments",
           "holds " + std::to_string(parameters.instruments.size()) + "; a lesson keeps " +
               range(0, StoryLine::maxInstruments) + " read-outs");
  for (std::size_t k = 0; k < parameters.instruments.size(); ++k) {
    const Instrument& instrument = parameters.instruments[k];
    const std::string name = "instruments[" + std::to_string(k) + "]";
    if (!instrument.object || !instrument.unit) refuse(lesson, name, "names no text or no unit");
    // apparatus returns two values, and `quantity` is the index into them.
    if (instrument.quantity < 0 || instrument.quantity > 1)
      refuse(lesson, name + ".quantity",
             "is " + std::to_string(instrument.quantity) + "; it must be 0 or 1");
  }
}

void StoryLine::sceneStart() {
  // Pages that the script does not name get their text later, from the lesson's pageAction.
  for (const ScriptEntry& entry : parameters_.script) sentences[entry.page] = entry.text;
  dialoguebox->setActive(true);
  RunDialogue();
}

void StoryLine::frameTick() {
  // The experiment moves first, so the read-outs show this frame's values and not those of the
  // frame before.
  experimentTick();
  showInstruments();
}

void StoryLine::showInstruments() {
  std::array<float, 2> now = apparatus();
  for (std::size_t k = 0; k < parameters_.instruments.size(); ++k) {
    const Instrument& instrument = parameters_.instruments[k];
    instruments_[k]->setText(
        platform::formatF2(now[static_cast<std::size_t>(instrument.quantity)]) + " " +
        instrument.unit);
  }
}

void StoryLine::RunDialogue() {
  // The scenes keep Next out of reach past the last page; a page outside the script types nothing.
  bool inScript = dialoguepage >= 0 && dialoguepage < static_cast<int>(sentences.size());
  assert(inScript);
  // Without asserts, a page outside the script gives an empty text, and so does a page not yet
  // composed.
  fulltext = inScript ? sentences[dialoguepage] : std::nullopt;
  // The whole page at once, as it begins to type; it ends the reading of the page before.
  world().speak(spokenWords(fulltext.value_or(""), handsOf(world())));
  startTask(TypeWriterMod());
}

platform::Task StoryLine::TypeWriterMod() {
  // Each typing takes a new number, and a task that finds the number changed stops. That keeps two
  // tasks from adding characters to the same page.
  const int typing = ++typingPage_;
  // Typing goes by whole characters, since one such as "₁" takes several bytes and must not be
  // split between frames.
  std::u32string characters = platform::decodeUtf8(fulltext.value_or(""));
  for (std::size_t index = 0;; ++index) {
    if (typing != typingPage_) co_return;  // the page was shown whole
    if (index >= characters.size()) {
      nextbutton->setInteractable(true);
      co_return;
    }
    // A class reads faster than the page types, so classroom mode does not hold Next back.
    nextbutton->setInteractable(world().classroom());
    std::string text = dialoguetext->text();
    platform::appendUtf8(text, characters[index]);
    dialoguetext->setText(std::move(text));
    co_await platform::nextFrame();
  }
}

void StoryLine::Next_Clicked() {
  SoundManagement::PlaySound("button");
  // In classroom mode Next works while the page is typing: the first press completes the page and
  // the second one leaves it.
  if (world().classroom() && dialoguetext->text() != fulltext.value_or("")) return showWholePage();
  if (dialoguepage == 1) {
    skipLesson_->setActive(false);
  }
  // Only a page that launches a chain completes the one still typing; the others let it type on.
  const std::vector<int>& solutionPages = parameters_.solutionPages;
  if (std::find(solutionPages.begin(), solutionPages.end(), dialoguepage) != solutionPages.end())
    finishSolution();
  // Runs after finishSolution, because a stage reads its text only when it starts. If the new
  // texts were set first, the old chain's remaining stages would type them.
  pageAction(dialoguepage);
  // Comes after pageAction, which works out the final figures that the trial holds.
  if (dialoguepage == parameters_.finalPage) noteTrial();
  if (dialoguepage == parameters_.lastPage - 1) yesOrNo->setActive(true);
  // The typewriter appends to the text already in the box, so the box must be empty before the
  // next page starts.
  dialoguetext->setText("");
  ++dialoguepage;
  RunDialogue();
}

void StoryLine::showWholePage() {
  // The new number makes the running typewriter stop at its next step, so it adds nothing after
  // the whole page.
  ++typingPage_;
  dialoguetext->setText(fulltext.value_or(""));
  nextbutton->setInteractable(true);
}

void StoryLine::Skip_Lesson() {
  skipSteps();
  // getFinalGate recognises the free mode by this page number, so skipping has to set it as a
  // finished walk would.
  dialoguepage = parameters_.lastPage;
  Yes_Continue_Experiment();
}

void StoryLine::Yes_Continue_Experiment() {
  No_DialogueBox();
  userExpControllers->setActive(true);
  Reset();
}

void StoryLine::No_DialogueBox() {
  world().stopSpeaking();
  dialoguebox->setActive(false);
  dialoguetext->setText("");
  // The box answers the question the dialogue asked: it goes with it.
  yesOrNo->setActive(false);
}

void StoryLine::Reset() {
  SoundManagement::PlaySound("button");
  // Runs before Get Final is disabled below, because a lesson may release its control here, and
  // that can enable the button through getFinalGate.
  resetBeforeStop();
  stopAllTasks();
  // The stopped tasks can no longer remove their own entries. Any left here would be typed onto
  // the cleared board by the next finishSolution.
  reveals_.clear();
  boardToRead_ = false;
  zeroValues();
  resetAfterZero();
  for (int k = 0; k < parameters_.solutionLines; ++k)
    lines_[static_cast<std::size_t>(k)]->setText("");
  setInitial->setInteractable(true);
  getFinal->setInteractable(false);
  trialBegun_ = false;
  freeModeGuide_->setText(parameters_.freeModeLine);
}

void StoryLine::Set_Initial() {
  SoundManagement::PlaySound("button");
  finishSolution();
  // Must come before Set Initial is disabled. A lesson may release its control in takeInitial, and
  // getFinalGate would then take that for a use of the control after the start and enable Get
  // Final.
  takeInitial();
  launchSolution();
  setInitial->setInteractable(false);
  trialBegun_ = true;
}

void StoryLine::Get_Final() {
  SoundManagement::PlaySound("button");
  finishSolution();
  takeFinal();
  noteTrial();
  launchSolution();
  launchBeside();
  readBoardOnceTyped();
  // Disabled after takeFinal for the same reason as in Reset: releasing the control there can
  // enable the button again.
  getFinal->setInteractable(false);
  trialBegun_ = false;
  freeModeGuide_->setText(afterFinalLine);
}

AtStake StoryLine::atStake() const {
  // In the free mode a trial is at stake only between Set Initial and Get Final, which puts it in
  // the notebook, or Reset, which drops it.
  if (userExpControllers->activeSelf()) return trialBegun_ ? AtStake::trial : AtStake::nothing;
  // The first page is met again at once; from the last page on the walk is through and its
  // trial is in the notebook.
  if (dialoguepage > 1 && dialoguepage < parameters_.lastPage) return AtStake::guidedWalk;
  return AtStake::nothing;
}

void StoryLine::noteTrial() {
  const Lesson* lesson = lessonOfScene(world().activeSceneName());
  LabNotebook* notebook = labNotebook(world());
  std::optional<Trial> values = trial();
  // Nothing is noted when the scene belongs to no lesson, there is no notebook or the lesson gives
  // no trial.
  if (lesson && notebook && values) notebook->add(lesson->scene, *values);
}

// Only sets a flag; finishStage does the reading once the last stage of the chain is done.
void StoryLine::readBoardOnceTyped() { boardToRead_ = true; }

void StoryLine::readBoard() {
  const Lesson* lesson = lessonOfScene(world().activeSceneName());
  std::optional<Trial> values = trial();
  if (!lesson || !values) return;
  // After the page being read, which often tells what the board now shows.
  world().speakNext(
      spokenWords(boardReading(*lesson, *values, parameters_.sought), handsOf(world())));
}

void StoryLine::launchSolution() { startStage(0); }

void StoryLine::launchStage(int stage) { startStage(stage); }

void StoryLine::launchBeside() {
  if (parameters_.besideStage >= 0) startStage(parameters_.besideStage);
}

// Hides the whole button, since the typewriter makes Next interactable again when the page ends
// and would undo a mere disabling.
void StoryLine::hideNextButton() { nextbutton->object().setActive(false); }

void StoryLine::awaitControl() {
  hideNextButton();
  arrow->setActive(true);
}

void StoryLine::controlWorked(std::initializer_list<int> pages) {
  // On other pages the control may be worked without bringing Next back or touching the arrow.
  if (std::find(pages.begin(), pages.end(), dialoguepage) == pages.end()) return;
  nextbutton->object().setActive(true);
  arrow->setActive(false);
}

bool StoryLine::controlEnabled(std::initializer_list<int> pages, float finalValue) const {
  if (std::find(pages.begin(), pages.end(), dialoguepage) != pages.end()) return true;
  // A final value of exactly 0 means that none has been worked out since zeroValues, so the
  // control stays usable until Get Final.
  return userExpControllers->activeInHierarchy() && finalValue == 0;
}

void StoryLine::getFinalGate() {
  bool freeMode = parameters_.freeModeOnLaterPages ? dialoguepage >= parameters_.lastPage
                                                   : dialoguepage == parameters_.lastPage;
  // Set Initial no longer being interactable is the sign that the starting figures are taken. Get
  // Final therefore needs both that and a use of the control.
  if (freeMode && !setInitial->interactable()) getFinal->setInteractable(true);
}

void StoryLine::startStage(int stage) {
  const RevealStage& definition = parameters_.stages[stage];
  auto reveal = std::make_shared<Reveal>();
  reveal->stage = stage;
  reveal->line = line(definition.target);
  // The source is read once, now: a later change of the field does not reach this task.
  reveal->characters = platform::decodeUtf8((this->*definition.source).value_or(""));
  // Listed before its task starts, because finishStage takes the entry off again when the task
  // ends.
  reveals_.push_back(reveal);
  startTask(revealTask(std::move(reveal)));
}

platform::Task StoryLine::revealTask(std::shared_ptr<Reveal> reveal) {
  const RevealStage& definition = parameters_.stages[reveal->stage];
  for (;;) {
    // finishSolution completes a stage while its task is still waiting; on waking, the task must
    // neither type more nor start the next stages again.
    if (reveal->done) co_return;  // finished at once by finishSolution
    if (reveal->typed >= reveal->characters.size()) {
      finishStage(*reveal);
      co_return;
    }
    appendTo(*reveal->line, std::u32string_view(reveal->characters).substr(reveal->typed, 1));
    ++reveal->typed;
    co_await platform::waitSeconds(definition.wait);
  }
}

// Adds to what the line already shows, so the blocks of successive chains build up on the board
// until Reset clears it.
void StoryLine::appendTo(platform::Text& line, std::u32string_view characters) {
  if (characters.empty()) return;
  std::string value = line.text();
  for (char32_t c : characters) platform::appendUtf8(value, c);
  line.setText(std::move(value));
}

platform::Text* StoryLine::line(std::string_view name) const {
  for (int k = 1; k <= parameters_.solutionLines; ++k)
    if (name == "Line " + std::to_string(k)) return lines_[static_cast<std::size_t>(k - 1)];
  // The parameters were checked against the lines when the lesson was described.
  assert(false && "a stage whose target is no solution line");
  return nullptr;
}

void StoryLine::finishStage(Reveal& reveal) {
  reveal.done = true;
  // The list gives up its share of the reveal here, so the caller must hold one of its own for the
  // reference to stay valid.
  std::erase_if(reveals_, [&](const std::shared_ptr<Reveal>& r) { return r.get() == &reveal; });
  for (int next : parameters_.stages[reveal.stage].then) startStage(next);
  // Tested after the next stages have started, so the list is empty only when every launched stage
  // is done. The exchange clears the flag, and the board is read once.
  if (reveals_.empty() && std::exchange(boardToRead_, false)) readBoard();
}

void StoryLine::finishSolution() {
  // Finishing a stage puts its next stages on the list, and the loop completes those too. It ends
  // because `then` may name only later stages.
  while (!reveals_.empty()) {
    std::shared_ptr<Reveal> reveal = reveals_.front();
    // Only the characters not yet typed are added; after 5 of 20, the remaining 15.
    appendTo(*reveal->line, std::u32string_view(reveal->characters).substr(reveal->typed));
    reveal->typed = reveal->characters.size();
    finishStage(*reveal);
  }
}
