#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

// The guided walk through a lesson, page by page, as the lesson tests take it. The lessons
// differ only in their story line component, in what the learner does on the pages that wait
// for a move, in how long a page takes to type out and in whether the first page is read first.
struct LessonWalk {
  // Whether `to` first lets the page on screen type out.
  enum class Reading {
    EveryWalk,  // each walk starts by reading the page on screen
    FirstPage,  // only before the first frame of the scene
    Never,      // the test reads it itself
  };

  // The story line on "Lesson", whose "dialoguepage" field is the page on screen.
  std::string component;
  // What the learner does on `page` before tapping Next; the gated pages need a move.
  std::function<void(AppHarness&, int page)> work = [](AppHarness&, int) {};
  // The frames run after Next leaves `page`, enough for the next one to type out.
  std::function<int(int page)> readingFrames = [](int) { return 400; };
  Reading reading = Reading::EveryWalk;

  int page(AppHarness& app) const { return app.field("Lesson", component, "dialoguepage"); }

  // Taps Next and lets the next page type out in full.
  void next(AppHarness& app) const {
    auto lines = app.run("tap \"Next Button\"\nframes " + std::to_string(readingFrames(page(app))));
    ASSERT_TRUE(events(lines, "ignored").empty()) << lines.front().dump();
  }

  // Walks on to `target`, doing the work of each page before leaving it.
  void to(AppHarness& app, int target) const {
    if (reading == Reading::EveryWalk ||
        (reading == Reading::FirstPage && app.world().frameCount() == 0))
      app.settle(400);
    while (page(app) < target) {
      int now = page(app);
      work(app, now);
      next(app);
      // A page that does not give way would keep the walk here for ever.
      if (page(app) == now) {
        ADD_FAILURE() << "the walk is stuck on page " << now;
        return;
      }
    }
  }

  // The text of every page from the first to `last`, each typed out in full.
  std::vector<std::string> pages(AppHarness& app, int last) const {
    app.settle(400);
    std::vector<std::string> texts{app.text("Text")};
    for (int page = 2; page <= last; ++page) {
      to(app, page);
      texts.push_back(app.text("Text"));
    }
    return texts;
  }
};

// The walk, noting the text of `object` as the learner leaves `page`: what an instrument read as
// the lesson took its final state.
inline LessonWalk notingAsItLeaves(LessonWalk walk, int page, std::string object,
                                   std::string& noted) {
  walk.work = [work = walk.work, page, object = std::move(object), &noted](AppHarness& app,
                                                                           int now) {
    work(app, now);
    if (now == page) noted = app.text(object);
  };
  return walk;
}
