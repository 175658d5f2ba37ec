#pragma once

#include "lessons/story_line.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "shell/scene_management.h"

// The yes/no question a lesson asks before Home or Repeat would lose the learner's work: a
// free-mode trial begun and not finished, or a guided walk under way. Where nothing would be lost
// it asks nothing. It lives with the options, drawn over the scene and its options button, so
// that the keyboard stays in it; No, or Escape, closes it and leaves the lesson as it was.
class LeaveQuestion : public platform::Component {
 public:
  // Shows the question and returns true when leaving for `where` now would lose something.
  bool asks(Leaving where);
  // Leaves as the control that asked would have.
  void Yes_Leave();
  void No_Leave();

  static void describe(platform::ComponentBuilder<LeaveQuestion>& type);

  // Where the navigation that Yes carries out lives, kept across scenes as the question is.
  platform::SceneObject* navigation = nullptr;

 private:
  void close();

  Leaving leaving_ = Leaving::home;
  platform::SceneObject* panel_ = nullptr;
  platform::Text* question_ = nullptr;
};

// The question's words for leaving so with that at stake.
const char* leaveQuestionWords(Leaving where, AtStake stake);
