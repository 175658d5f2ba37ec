#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/offscreen.h"
#include "command_line.h"
#include "harness.h"
#include "save_folder.h"

namespace {

using nlohmann::json;

const char* const toSelectScientist = "frames 3\ntap \"Start Button\"\nframes 300\n";

// The frames at which the walk entered each scene, and whether any advertisement came up.
struct Walk {
  std::vector<std::pair<std::string, int>> scenes;
  bool advertised = false;
};

Walk walkOf(const std::string& out) {
  Walk walk;
  for (const json& line : lines(out)) {
    if (line.value("event", "") == "scene") walk.scenes.emplace_back(line["name"], line["frame"]);
    if (line.value("event", "") == "log" && line["text"].get<std::string>().starts_with("HandleAd"))
      walk.advertised = true;
  }
  return walk;
}

// Seconds from the loading scene to the scene after it, at 60 frames a second.
double loadingSeconds(const Walk& walk) {
  for (std::size_t k = 0; k + 1 < walk.scenes.size(); ++k)
    if (walk.scenes[k].first == "Loading Scene")
      return (walk.scenes[k + 1].second - walk.scenes[k].second) / 60.0;
  return -1;
}

bool classroomToggleOn(const Outcome& run) {
  for (const json& line : lines(run.out))
    if (line.contains("state"))
      for (const json& o : line["state"]["objects"])
        if (o["name"] == "Classroom Toggle") return o["toggle"]["on"];
  ADD_FAILURE() << "no state with the Classroom switch";
  return false;
}

}  // namespace

// Through the loading scene, classroom mode shows no advertisement and waits only for the load;
// without it the walk is the one it always was.
TEST(Classroom, TheLoadingSceneShowsNoAdvertisementAndLastsOnlyTheLoad) {
  Outcome classroom = gaslaws("--headless --classroom --script -", toSelectScientist);
  ASSERT_EQ(classroom.status, 0) << classroom.err;
  Walk quick = walkOf(classroom.out);
  EXPECT_FALSE(quick.advertised);
  ASSERT_EQ(quick.scenes.size(), 3u);
  EXPECT_EQ(quick.scenes.back().first, "Select Scientist");
  EXPECT_GT(loadingSeconds(quick), 0);
  EXPECT_LT(loadingSeconds(quick), 1);

  Outcome plain = gaslaws("--headless --script -", toSelectScientist);
  Walk usual = walkOf(plain.out);
  EXPECT_TRUE(usual.advertised);
  EXPECT_GE(loadingSeconds(usual), 4);
}

// The options panel's switch is kept with the notebook in the one kept file, and the next run
// starts in the mode it was left in; turned off, it stays off.
TEST_F(SaveFolder, TheClassroomSwitchIsKeptFromOneRunToTheNext) {
  std::string keeping = "--headless --state-dir '" + folder_.string() + "' --script -";
  const std::string flip =
      "frames 3\ntap \"Settings Button\"\nframes 30\ntap \"Classroom Toggle\"\nframes 2\n";
  ASSERT_EQ(gaslaws(keeping, flip).status, 0);
  json kept = json::parse(std::ifstream(folder_ / "notebook.json"));
  EXPECT_EQ(kept["settings"]["classroom"], true);
  EXPECT_TRUE(kept.contains("notebook"));

  Outcome second = gaslaws(keeping, "frames 1\nstate\n" + std::string(toSelectScientist));
  EXPECT_TRUE(classroomToggleOn(second));
  EXPECT_LT(loadingSeconds(walkOf(second.out)), 1) << "the kept switch does not act";
  EXPECT_FALSE(walkOf(second.out).advertised);

  ASSERT_EQ(gaslaws(keeping, flip).status, 0);
  EXPECT_FALSE(classroomToggleOn(gaslaws(keeping, "frames 1\nstate\n")));
}

// In classroom mode Next can be tapped while the page types: the first tap shows the whole page,
// the second moves on. Without it, Next waits for the typing as it always did.
TEST(Classroom, NextShowsTheWholePageFirstAndThenMovesOn) {
  for (bool classroom : {true, false}) {
    SCOPED_TRACE(classroom ? "classroom" : "plain");
    AppHarness app("Syringe Selected");
    app.world().setClassroom(classroom);
    app.run("frames 3");
    std::string page = app.field("Lesson", "SyringeStoryLine", "fulltext");
    ASSERT_LT(app.text("Text").size(), page.size()) << "the page is still typing";
    app.run("tap \"Next Button\"");
    if (!classroom) {
      EXPECT_LT(app.text("Text").size(), page.size());
      EXPECT_EQ(app.field("Lesson", "SyringeStoryLine", "dialoguepage"), 1);
      continue;
    }
    EXPECT_EQ(app.text("Text"), page);
    EXPECT_EQ(app.field("Lesson", "SyringeStoryLine", "dialoguepage"), 1);
    app.run("frames 1\ntap \"Next Button\"\nframes 1");
    EXPECT_EQ(app.field("Lesson", "SyringeStoryLine", "dialoguepage"), 2);
    EXPECT_LT(app.text("Text").size(),
              app.field("Lesson", "SyringeStoryLine", "fulltext").get<std::string>().size())
        << "the next page types from its start";
  }
}

// The solved board and the notebook drawn at two window sizes, in classroom mode and without it:
// the mode reaches the pixels of both sizes. GASLAWS_SHOTS=FOLDER keeps the pictures.
TEST(Classroom, TheSolvedBoardAndTheNotebookAtTwoWindowSizes) {
  const std::string solve =
      "frames 3\ntap \"Skip Lesson\"\nframes 1\nslide \"Slider\" 1\ntap \"Set Initial\"\n"
      "frames 60\nslide \"Slider\" 4\ntap \"Get Final\"\nframes 900";
  const char* folder = std::getenv("GASLAWS_SHOTS");
  for (auto [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    std::vector<backend::Picture> boards;
    for (bool classroom : {false, true}) {
      AppHarness app("Syringe Selected");
      app.world().setClassroom(classroom);
      app.run(solve);
      backend::OffscreenCanvas canvas{app.session().resources(), width, height};
      ASSERT_FALSE(canvas.problem()) << *canvas.problem();
      auto shot = [&](const std::string& name) {
        canvas.draw(app.world());
        canvas.awaitPictures();
        canvas.draw(app.world());
        if (!folder || !classroom) return;
        EXPECT_FALSE(canvas.savePng(std::filesystem::path(folder) /
                                    ("classroom-" + name + "-" + size + ".png")));
      };
      shot("board");
      boards.push_back(canvas.picture());
      app.run("tap \"Notebook Button\"\nframes 60");
      shot("notebook");
    }
    EXPECT_NE(boards[0].pixels, boards[1].pixels) << "the board looks the same in both modes";
  }
}
