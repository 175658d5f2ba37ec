#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "lesson_walk.h"
#include "lessons/lesson_table.h"
#include "lessons/trials.h"
#include "platform/format.h"

// The trials that the state lists for a lesson scene.
inline nlohmann::json notebookTrials(AppHarness& app, const std::string& scene) {
  nlohmann::json state = app.run("state").front()["state"];
  return state["notebook"][scene];
}

// After the whole guided walk the lesson's notebook holds one trial: the lesson's own initial and
// final values, which the board wrote.
inline void expectOneTrialOfTheWalk(AppHarness& app, const std::string& scene,
                                    const LessonWalk& walk) {
  const Lesson& lesson = *lessonOfScene(scene);
  nlohmann::json trials = notebookTrials(app, scene);
  ASSERT_EQ(trials.size(), 1u) << trials.dump();
  std::string board = app.text("Line 1") + app.text("Line 2");
  for (const std::string& field : trialFields(lesson.law)) {
    float value = trials[0][field].get<float>();
    EXPECT_EQ(value, app.field("Lesson", walk.component, field).get<float>()) << field;
    EXPECT_NE(board.find(platform::formatF2(value)), std::string::npos) << field << "\n" << board;
  }
}
