#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lessons/script_entry.h"
#include "lessons/trials.h"
#include "platform/component.h"
#include "platform/registry.h"

class StoryLine;

using LessonText = std::optional<std::string>;

// One reveal task of a lesson's worked solution: it types `source` into the solution line
// `target`, one character per step with `wait` seconds between, then starts `then` in order.
struct RevealStage {
  const char* name;
  LessonText StoryLine::*source;
  const char* target;
  float wait;
  std::vector<int> then;
};

// A live read-out of the apparatus: a text of the scene that shows one of the law's two
// quantities as it changes, as the board writes numbers, with its unit.
struct Instrument {
  const char* object;
  int quantity;  // 0: the law's first quantity (P, or V), 1: its second (V, or T in ºC)
  const char* unit;
};

// The besideStage of a lesson whose Get_Final starts no stage beside the head.
constexpr int noBesideStage = -1;

// What differs between the five lessons in the shared frame. The indices it holds are checked
// by checkLessonParameters when the lesson is described.
struct LessonParameters {
  std::vector<ScriptEntry> script;  // the pages filled at scene start
  int lastPage;                     // the continue question, the free mode and the skip target
  int solutionLines;                // "Line 1" to "Line N", emptied by Reset
  std::vector<RevealStage> stages;  // stages[0] heads the chain (SolutionWrite / SolutionWrite1)
  int besideStage;  // a stage started beside the head by Get_Final (fraction bars), or none
  bool freeModeOnLaterPages;       // the Get Final gate accepts pages after the last one too
  std::vector<int> solutionPages;  // leaving these pages launches a solution chain
  // Leaving it computes the guided walk's final value, which the notebook keeps; 0 for none.
  int finalPage = 0;
  // The read-outs the frame keeps up to date every frame, besides any the lesson writes itself.
  std::vector<Instrument> instruments = {};
  // The value the worked solution is solved for, as boardReading takes it: 2 for P₂ or V₂ as
  // the law's first quantity, 3 for V₂ as Boyle's second.
  int sought = 2;
  // What to do in the free mode, in the lesson's words for its control; shown as it opens.
  const char* freeModeLine = nullptr;
};

// What leaving a lesson now would lose.
enum class AtStake {
  nothing,
  guidedWalk,  // a guided walk past its first page and not yet through
  trial,       // a free-mode trial begun with Set Initial and not finished by Get Final
};

// The three-line solution of the ball, the balloon and the cooker: SolutionWrite types line 1
// and then Crossout line 3, while DividerWrite, started beside it by Get_Final, types the
// fraction bars into line 2 at 0.03 s a character.
struct BarsBesideSolution {
  static constexpr int dividerWrite = 1;
  static constexpr int crossout = 2;
  static std::vector<RevealStage> stages();
};

// Refuses, with a std::invalid_argument naming the lesson and the parameter, a table holding an
// index outside what it indexes: a page outside the script, a stage outside the stages or one
// that would start itself again, a line outside the solution lines, an instrument of neither
// quantity or one too many, or no free-mode line. Run when the lesson is
// described, in every build, so that a wrong table stops the app before any scene is played.
void checkLessonParameters(std::string_view lesson, const LessonParameters& parameters);

// The frame's fields that only some lessons' scenes have, and the names they go by there.
struct FrameFields {
  bool arrow = false;                         // the pointer that shows the learner the control
  bool secondSolution = false;                // SO2fulltext, the source of a second solution line
  const char* solutionSource = "SOfulltext";  // the head's source; the syringe's SO1fulltext
};

// The frame shared by the five lesson controllers: the dialogue pages typed one character per
// frame (in classroom mode Next is usable from the page's start: a first tap shows the whole
// page, the next one moves on), the Next button with its guide steps, skipping, the yes/no box, and
// the free mode with Set Initial, Get Final and Reset. Each lesson supplies its parameters, its
// script and hooks.
class StoryLine : public platform::Component {
 public:
  explicit StoryLine(const LessonParameters& parameters) : parameters_(parameters) {}

  void sceneStart() override;
  // The lesson's own tick, then the instruments show the apparatus as it now is.
  void frameTick() final;

  void RunDialogue();
  void Next_Clicked();
  void Skip_Lesson();
  void Yes_Continue_Experiment();
  void No_DialogueBox();
  void Reset();
  void Set_Initial();
  void Get_Final();

  AtStake atStake() const;

  // The pages a script can fill, page 0 unused.
  static constexpr int pageCount = 20;
  // The most solution lines a board holds.
  static constexpr int maxSolutionLines = 4;
  // The most read-outs the frame keeps: one for each quantity of the law.
  static constexpr int maxInstruments = 2;

  // The frame's fields: the scene sets the public references, the frame and lesson the rest.
  std::array<LessonText, pageCount> sentences;
  int dialoguepage = 1;
  platform::SceneObject* dialoguebox = nullptr;
  platform::Text* dialoguetext = nullptr;
  platform::Button* nextbutton = nullptr;
  platform::SceneObject* yesOrNo = nullptr;
  platform::SceneObject* arrow = nullptr;
  platform::SceneObject* userExpControllers = nullptr;
  LessonText fulltext;
  LessonText SOfulltext;   // the syringe's SO1fulltext
  LessonText SO2fulltext;  // the syringe only
  LessonText DWfulltext;
  LessonText COfulltext;
  platform::Button* setInitial = nullptr;
  platform::Button* getFinal = nullptr;

 protected:
  // Checks the lesson's parameters and registers the frame's fields, its operations and the
  // objects it finds by name. A lesson calls it first, then places its own fields among the
  // frame's with fieldsAfter, so that its state keeps the field order its scene always had.
  template <class T>
  static void describeFrame(platform::ComponentBuilder<T>& type, const LessonParameters& parameters,
                            const FrameFields& fields);

  // Hooks of the lesson, in the order the frame calls them.
  virtual void experimentTick() {}
  // The apparatus as it now is: the law's first and second quantity, a temperature in ºC.
  virtual std::array<float, 2> apparatus() const = 0;
  virtual void pageAction(int page) = 0;
  virtual void skipSteps() {}
  virtual void resetBeforeStop() {}
  virtual void zeroValues() = 0;
  virtual void resetAfterZero() {}
  virtual void takeInitial() = 0;  // Set_Initial: own steps, copy, empty later texts, compose
  virtual void takeFinal() = 0;    // Get_Final: own steps, compute, compose
  // The initial and final values of the calculation, for the notebook; none in a lesson that
  // keeps no notebook.
  virtual std::optional<Trial> trial() const { return std::nullopt; }

  // Shows the apparatus on the instruments now; the frame does it after every tick, a lesson that
  // changes the apparatus later in a frame does it too.
  void showInstruments();

  // Helpers for the lessons' page actions and handlers.
  void launchSolution();        // the chain's head
  void launchStage(int stage);  // a later stage, typing on from there
  void launchBeside();          // the stage that types beside the head (fraction bars)
  // The chain just launched completes the board: it is read aloud once all of it is typed.
  void readBoardOnceTyped();
  void hideNextButton();
  // The page waits for the learner to work the control: Next goes and the arrow points at it.
  void awaitControl();
  // The control was worked: on one of `pages` Next comes back and the arrow goes.
  void controlWorked(std::initializer_list<int> pages);
  // The control gate: the experiment control is usable on these pages, or in the free mode
  // while the lesson's final value is still 0.
  bool controlEnabled(std::initializer_list<int> pages, float finalValue) const;
  // The Get Final gate, run by the control's handler after its own work.
  void getFinalGate();

 private:
  struct Reveal {
    int stage;
    platform::Text* line;  // the solution line of the stage's target
    std::u32string characters;
    std::size_t typed = 0;
    bool done = false;
  };
  platform::Task TypeWriterMod();
  // Ends the typing of the page with the whole of it shown: a tap on Next while it types, which
  // only classroom mode allows.
  void showWholePage();
  platform::Task revealTask(std::shared_ptr<Reveal> reveal);
  void startStage(int stage);
  static void appendTo(platform::Text& line, std::u32string_view characters);
  platform::Text* line(std::string_view name) const;
  void finishStage(Reveal& reveal);
  // Completes at once a solution chain that is still typing, so that a new chain never
  // interleaves its characters with it.
  void finishSolution();
  // A completed calculation becomes a trial in the lesson's notebook.
  void noteTrial();
  void readBoard();

  const LessonParameters& parameters_;
  platform::SceneObject* skipLesson_ = nullptr;
  platform::Text* freeModeGuide_ = nullptr;  // the free mode's line of what to do next
  bool trialBegun_ = false;                  // Set Initial pressed, Get Final not yet
  std::array<platform::Text*, maxSolutionLines> lines_{};  // "Line 1" to "Line N"
  std::array<platform::Text*, maxInstruments> instruments_{};
  std::vector<std::shared_ptr<Reveal>> reveals_;  // solution stages under way, in start order
  bool boardToRead_ = false;                      // read once reveals_ is empty
  int typingPage_ = 0;  // counts the pages typed: a typing task ends once it is not the latest
};

template <class T>
void StoryLine::describeFrame(platform::ComponentBuilder<T>& type,
                              const LessonParameters& parameters, const FrameFields& fields) {
  checkLessonParameters(type.name(), parameters);
  type.privateField("sentences", &StoryLine::sentences)
      .privateField("dialoguepage", &StoryLine::dialoguepage)
      .publicField("dialoguebox", &StoryLine::dialoguebox, "Canvas/Dialogue Box")
      .publicField("dialoguetext", &StoryLine::dialoguetext, "Canvas/Dialogue Box/Text")
      .publicField("nextbutton", &StoryLine::nextbutton, "Canvas/Dialogue Box/Next Button")
      .publicField("yesOrNo", &StoryLine::yesOrNo, "Canvas/Yes Or No");
  if (fields.arrow) type.publicField("arrow", &StoryLine::arrow, "Canvas/Arrow");
  type.publicField("userExpControllers", &StoryLine::userExpControllers,
                   "Canvas/Experiment Controls")
      .privateField("fulltext", &StoryLine::fulltext)
      .privateField(fields.solutionSource, &StoryLine::SOfulltext);
  if (fields.secondSolution) type.privateField("SO2fulltext", &StoryLine::SO2fulltext);
  type.privateField("DWfulltext", &StoryLine::DWfulltext)
      .privateField("COfulltext", &StoryLine::COfulltext)
      .publicField("setInitial", &StoryLine::setInitial, "Canvas/Experiment Controls/Set Initial")
      .publicField("getFinal", &StoryLine::getFinal, "Canvas/Experiment Controls/Get Final")
      .operation("RunDialogue", &StoryLine::RunDialogue)
      .operation("Next_Clicked", &StoryLine::Next_Clicked)
      .operation("Skip_Lesson", &StoryLine::Skip_Lesson)
      .operation("Yes_Continue_Experiment", &StoryLine::Yes_Continue_Experiment)
      .operation("No_DialogueBox", &StoryLine::No_DialogueBox)
      .operation("Reset", &StoryLine::Reset)
      .operation("Set_Initial", &StoryLine::Set_Initial)
      .operation("Get_Final", &StoryLine::Get_Final)
      .frameOperations("StoryLine")
      .lookup("Skip Lesson", &StoryLine::skipLesson_)
      .lookup("Free Mode Guide", &StoryLine::freeModeGuide_);
  for (int k = 1; k <= parameters.solutionLines; ++k)
    type.template lookup<platform::Text*>("Line " + std::to_string(k),
                                          [k](T& lesson) -> platform::Text*& {
                                            return lesson.lines_[static_cast<std::size_t>(k - 1)];
                                          });
  for (std::size_t k = 0; k < parameters.instruments.size(); ++k)
    type.template lookup<platform::Text*>(
        parameters.instruments[k].object,
        [k](T& lesson) -> platform::Text*& { return lesson.instruments_[k]; });
}
