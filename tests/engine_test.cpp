/*
 * Pins down the order of calls within a frame and the lifetime of tasks, objects and scenes. Each
 * test writes small scene files, loads one, runs frames and compares the log that the recorders
 * share. A frame runs pending starts, then ticks, then waiting tasks, and afterwards removes
 * destroyed objects and carries out a scene load asked for meanwhile. Tests clear the log after
 * their setup where only later frames matter.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using Log = std::vector<std::string>;

TEST_F(EngineTest, FrameRunsStartsThenTicksThenTasksInSceneOrder) {
  scene("Order", "[" + recorderObject("A", "[" + recorderObject("B") + "]") + ", " +
                     recorderObject("C") + "]");
  load("Order");
  // Set after the load and still in time, because starts wait for the first frame. The task's
  // first step runs inside the start call, so "task A 0" comes before "start B".
  Recorder::onStart = [](Recorder& r) {
    if (r.label == "A") r.run(r.steps("task A", 2, 0));
  };
  frames(1);
  EXPECT_EQ(Recorder::log,
            (Log{"start A", "task A 0", "start B", "start C", "tick A", "tick B", "tick C"}));
  Recorder::log.clear();
  frames(2);
  EXPECT_EQ(Recorder::log, (Log{"tick A", "tick B", "tick C", "task A 1", "tick A", "tick B",
                                "tick C", "task A end"}));
}

TEST_F(EngineTest, TasksResumeInStartOrderAndWaitOnTheFloatClock) {
  scene("Tasks", "[" + recorderObject("A") + "]");
  load("Tasks");
  frames(1);
  Recorder& a = recorder("A");
  Recorder::log.clear();
  // Started between frames, as input is: the tasks belong to the coming frame and resume from
  // the one after it. 0.03 s from a clock of 1/60 is over at the clock of the third frame, 0.05.
  a.run(a.steps("slow", 2, 0.03f));
  a.run(a.steps("fast", 3, 0));
  EXPECT_EQ(Recorder::log, (Log{"slow 0", "fast 0"}));  // first steps inside the start call
  Recorder::log.clear();
  // The first of these frames only ticks. The second resumes "fast", and the third resumes both,
  // "slow" first because it was started first. The second wait of "slow" lasts until 0.08, past
  // the fourth frame's clock of about 0.067, so its end is not in the log.
  frames(4);
  EXPECT_EQ(Recorder::log, (Log{"tick A", "tick A", "fast 1", "tick A", "slow 1", "fast 2",
                                "tick A", "fast end"}));
}

TEST_F(EngineTest, StoppingEndsEveryTaskOfTheComponentAndNoneRunsAgain) {
  scene("Stop", "[" + recorderObject("A") + ", " + recorderObject("B") + "]");
  load("Stop");
  frames(1);
  recorder("A").run(recorder("A").steps("a", 5, 0));
  recorder("B").run(recorder("B").steps("b", 2, 0));
  // Stops A's task while it waits for its second step. B's task, started later, keeps its turn.
  recorder("A").stop();
  Recorder::log.clear();
  frames(3);
  EXPECT_EQ(Recorder::log,
            (Log{"tick A", "tick B", "tick A", "tick B", "b 1", "tick A", "tick B", "b end"}));
  EXPECT_EQ(world().taskCount(), 0u);
}

// No one stops the tasks here: the component's going ends them, whichever way it goes.
TEST_F(EngineTest, AComponentDestroyedWhileItsTaskWaitsTakesTheTaskWithIt) {
  const std::vector<std::pair<const char*, std::function<void(engine::Object&)>>> ways = {
      {"its slot is emptied", [](engine::Object& o) { o.components().clear(); }},
      {"its object is freed",
       [](engine::Object& o) {
         // Detaching hands over ownership, so the reset frees the object and its recorder before
         // the task count is read. B sits below A in the scene so that it has a parent to be
         // detached from.
         auto gone = o.parent()->detach(o);
         gone.reset();
       }},
  };
  for (const auto& [way, destroy] : ways) {
    SCOPED_TRACE(way);
    Recorder::log.clear();
    scene("Gone", "[" + recorderObject("A", "[" + recorderObject("B") + "]") + "]");
    load("Gone");
    frames(1);
    recorder("A/B").run(recorder("A/B").echo(5));
    recorder("A").run(recorder("A").echo(5));
    // On the second pass this also shows that loading the scene again ended A's echo, which the
    // first pass left unfinished.
    ASSERT_EQ(world().taskCount(), 2u);
    destroy(named("B"));
    EXPECT_EQ(world().taskCount(), 1u);
    Recorder::log.clear();
    frames(3);  // started between frames: the tasks' next steps come from the second frame on
    EXPECT_EQ(Recorder::log, (Log{"tick A", "tick A", "echo A 1", "tick A", "echo A 2"}));
    EXPECT_TRUE(world().tasksBelongToLiveComponents());
  }
}

TEST_F(EngineTest, ATaskThatDeactivatesItsObjectFinishesThatStepAndEnds) {
  scene("Hide", "[" + recorderObject("A") + "]");
  load("Hide");
  frames(1);
  recorder("A").run(recorder("A").hideSelf("hide"));
  Recorder::log.clear();
  frames(3);
  EXPECT_EQ(Recorder::log, (Log{"tick A", "tick A", "hide still running its step"}));
  // Activating the object again must not revive the ended task. Two frames are enough for a task
  // still held to take its next step.
  named("A").setActive(true);
  frames(2);
  EXPECT_EQ(Recorder::log.back(), "tick A");
  EXPECT_EQ(std::count(Recorder::log.begin(), Recorder::log.end(), "hide must not run"), 0);
}

TEST_F(EngineTest, DeactivatingAParentEndsTheTasksBelowIt) {
  scene("Parent", "[" + recorderObject("A", "[" + recorderObject("B") + "]") + "]");
  load("Parent");
  frames(1);
  recorder("B").run(recorder("B").steps("b", 5, 0));
  // Only the parent is switched off. B stays active in itself but no longer counts as active in
  // the hierarchy, so it neither ticks nor keeps its task.
  world().lookup("A")->setActive(false);
  Recorder::log.clear();
  frames(2);
  EXPECT_TRUE(Recorder::log.empty());
  EXPECT_EQ(world().taskCount(), 0u);
}

TEST_F(EngineTest, AComponentActivatedLaterStartsBeforeItsFirstTick) {
  scene("Late", "[" + recorderObject("A") + ", " + recorderObject("B", "[]", false) + "]");
  load("Late");
  frames(1);
  EXPECT_EQ(Recorder::log, (Log{"start A", "tick A"}));
  named("B").setActive(true);
  Recorder::log.clear();
  frames(1);
  // B's start comes even before A's tick, since all pending starts of a frame precede its ticks. A
  // has started already and does not start again.
  EXPECT_EQ(Recorder::log, (Log{"start B", "tick A", "tick B"}));
}

TEST_F(EngineTest, DestroyedObjectsGetNoCallsAndGoAtTheEndOfTheFrame) {
  scene("Destroy", "[" + recorderObject("A") + ", " + recorderObject("B") + "]");
  load("Destroy");
  // B is destroyed before its own start was due, so it gets neither start nor tick, although it is
  // removed only when the frame ends.
  Recorder::onStart = [this](Recorder& r) {
    if (r.label == "A") world().lookup("B")->destroy();
  };
  frames(1);
  EXPECT_EQ(Recorder::log, (Log{"start A", "tick A"}));
  EXPECT_EQ(world().lookup("B"), nullptr);
  // Counts by walking the world, which shows that B is really gone and not just hidden from
  // lookup.
  int count = 0;
  world().forEachObject([&](engine::Object&) { ++count; });
  EXPECT_EQ(count, 1);
}

TEST_F(EngineTest, ASceneLoadBetweenFramesReplacesAtOnceAndKeepsMarkedObjects) {
  scene("First", "[" + recorderObject("A") + ", {\"name\": \"Kept\"}]");
  scene("Second", "[" + recorderObject("Z") + "]");
  load("First");
  frames(1);
  world().lookup("Kept")->keepAcrossLoads();
  recorder("A").run(recorder("A").steps("a", 3, 0));
  recorder("A").Load("Second");  // outside a frame: at once
  EXPECT_EQ(world().activeSceneName(), "Second");
  EXPECT_NE(world().lookup("Kept"), nullptr);
  // The task ended with its component, as A belonged to the scene that was replaced.
  EXPECT_EQ(world().taskCount(), 0u);
  Recorder::log.clear();
  frames(1);
  EXPECT_EQ(Recorder::log, (Log{"start Z", "tick Z"}));
}

TEST_F(EngineTest, ASceneLoadAskedForDuringAFrameWaitsForItsEnd) {
  scene("First", "[" + recorderObject("A") + ", " + recorderObject("B") + "]");
  scene("Second", "[" + recorderObject("Z") + "]");
  load("First");
  Recorder::onStart = [](Recorder& r) {
    if (r.label == "A") r.Load("Second");
  };
  frames(1);
  // B still starts and both still tick after A asked for the load. Z is not in the log because its
  // start waits for the next frame.
  EXPECT_EQ(Recorder::log, (Log{"start A", "start B", "tick A", "tick B"}));
  EXPECT_EQ(world().activeSceneName(), "Second");
}

#ifndef NDEBUG
// A name that no component declares was never checked against the scene, so a find of it is a
// mistake in the component, stopped where it is made.
TEST_F(EngineTest, FindingAnUndeclaredNameStopsADebugBuild) {
  scene("Undeclared", "[" + recorderObject("A") + "]");
  load("Undeclared");
  Recorder::onStart = [](Recorder& r) { r.world().find("A"); };
  // The frame runs in a child process, so the abort ends that process and the test goes on to
  // compare its error output with the text.
  EXPECT_DEATH(frames(1), "find of an object that no component declares");
}
#endif
