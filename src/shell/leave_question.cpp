/*
 * Turns what the running lesson reports as at stake into a question, and remembers the way out
 * until the learner answers. `asks` stores that way out, sets the words and shows the panel; Yes
 * hands the stored value to the SceneManagement on `navigation`, while No only hides the panel.
 */
#include "shell/leave_question.h"

#include <cassert>

#include "sound/sound_management.h"

void LeaveQuestion::describe(platform::ComponentBuilder<LeaveQuestion>& type) {
  type.publicField("navigation", &LeaveQuestion::navigation, "Settings/Options Panel")
      .operation("Yes_Leave", &LeaveQuestion::Yes_Leave)
      .operation("No_Leave", &LeaveQuestion::No_Leave)
      .expectsWhereHeld("Lesson")
      .lookup("Leave Question Panel", &LeaveQuestion::panel_)
      .lookup("Leave Question Text", &LeaveQuestion::question_);
}

const char* leaveQuestionWords(Leaving where, AtStake stake) {
  bool home = where == Leaving::home;
  switch (stake) {
    case AtStake::trial:
      return home ? "Leave the lesson? The trial you began will be lost."
                  : "Start the lesson again? The trial you began will be lost.";
    case AtStake::guidedWalk:
      return home ? "Leave the lesson? It will start again from its first page."
                  : "Start the lesson again from its first page?";
    case AtStake::nothing: break;
  }
  // `asks` returns before it needs words for `nothing`; with asserts compiled out the text is
  // empty.
  assert(false && "no question where nothing is at stake");
  return "";
}

bool LeaveQuestion::asks(Leaving where) {
  // Found as it is needed: the question lives on from scene to scene with the options.
  platform::SceneObject* found = world().find("Lesson");
  const StoryLine* lesson = found ? found->component<StoryLine>() : nullptr;
  // A scene with no "Lesson" object, or one that carries no StoryLine, counts as nothing at stake.
  AtStake stake = lesson ? lesson->atStake() : AtStake::nothing;
  if (stake == AtStake::nothing) return false;
  leaving_ = where;
  question_->setText(leaveQuestionWords(where, stake));
  panel_->setActive(true);
  SoundManagement::PlaySound("button");
  return true;
}

void LeaveQuestion::Yes_Leave() {
  close();
  SceneManagement* scenes = navigation->component<SceneManagement>();
  assert(scenes && "the question's navigation carries no SceneManagement");
  // `leave` goes at once; Leave_Home or Leave_Repeat would put the same question again.
  if (scenes) scenes->leave(leaving_);
}

void LeaveQuestion::No_Leave() {
  close();
  SoundManagement::PlaySound("button");
}

void LeaveQuestion::close() { panel_->setActive(false); }
