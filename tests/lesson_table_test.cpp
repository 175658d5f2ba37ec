/*
 * Checks that each lesson in the table can be reached by a learner, first in the scene files and
 * then in the running app. The JSON helpers search the scientist choice for a button whose calls
 * lead to the lesson, and expectReachable taps the path they find and looks at the scene,
 * component and music it arrives at. A separate test takes one scene file away from a copy of the
 * data and expects the session to refuse to start.
 */
#include "lessons/lesson_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/session.h"
#include "harness.h"

using nlohmann::json;

namespace {

// json::parse throws on a file that is missing or malformed, so expectReachable asserts that the
// lesson's scene exists before reading it.
json sceneFile(const std::string& scene) {
  return json::parse(std::ifstream(AppHarness::data() / "scenes" / (scene + ".json")));
}

// Looks at one level only and takes the first match. The pointer leads into `objects`, which must
// outlive it.
const json* child(const json& objects, const std::string& name) {
  for (const json& o : objects)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

// The object at a path such as "Canvas/Boyles Experiments", or null.
const json* objectAt(const json& scene, const std::string& path) {
  const json* found = nullptr;
  const json* objects = &scene["objects"];
  // Takes one name per round. For "Canvas/Boyles Experiments", 25 characters long, the first round
  // ends at 6 and the next starts at 7; with no further slash, end becomes 25, start becomes 26
  // and the loop stops.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = std::min(path.find('/', start), path.size());
    found = child(*objects, path.substr(start, end - start));
    if (!found) return nullptr;
    objects = &(*found)["children"];
    start = end + 1;
  }
  return found;
}

// Exactly two calls, in this order: the lesson's navigation, then the load of the loading scene. A
// missing key reads as "" and simply does not match.
bool callsNavigationThenLoading(const json& object, const Lesson& lesson) {
  if (!object.contains("button")) return false;
  const json& calls = object["button"].value("onClick", json::array());
  return calls.size() == 2 &&
         calls[0].value("call", "") == "SceneManagement." + std::string(lesson.navigation) &&
         calls[1].value("call", "") == "SceneManagement.SceneLoad" &&
         calls[1].value("argument", "") == "Loading Scene";
}

// The path of the first object under `path` whose button leads to the lesson, or none.
std::optional<std::string> buttonLeadingTo(const json& object, const std::string& path,
                                           const Lesson& lesson) {
  // The object itself is tried before its children, so a match higher up wins over one nested
  // inside it. The path grows with each level and can be handed to `tap` unchanged.
  if (callsNavigationThenLoading(object, lesson)) return path;
  for (const json& c : object.value("children", json::array()))
    if (auto found = buttonLeadingTo(c, path + "/" + c.value("name", ""), lesson)) return found;
  return std::nullopt;
}

bool carries(const json& object, std::string_view type) {
  for (const json& c : object.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// The button of "Select Scientist" that shows a law's container.
const std::map<std::string_view, std::string> lawTabs{{boyle.name, "Boyles Button"},
                                                      {charles.name, "Charles Button"},
                                                      {gayLussac.name, "Gay-Lussacs Button"}};

// The lesson's scene carries its component; a button under its law's container on the scientist
// choice leads through the loading scene into it, where its music plays.
void expectReachable(const json& selection, const Lesson& lesson) {
  const std::string scene(lesson.scene);
  // A failed ASSERT leaves only this function, so the caller's loop still goes on to the next
  // lesson.
  ASSERT_TRUE(std::filesystem::exists(AppHarness::data() / "scenes" / (scene + ".json")));
  const json lessonScene = sceneFile(scene);
  const json* lessonObject = child(lessonScene["objects"], "Lesson");
  ASSERT_TRUE(lessonObject);
  EXPECT_TRUE(carries(*lessonObject, lesson.component));

  const json* container = objectAt(selection, std::string(lesson.law.container));
  ASSERT_TRUE(container) << lesson.law.container;
  auto button = buttonLeadingTo(*container, std::string(lesson.law.container), lesson);
  ASSERT_TRUE(button) << "no button under " << lesson.law.container << " calls SceneManagement."
                      << lesson.navigation << " then loads \"Loading Scene\"";

  AppHarness app("Select Scientist");
  // The law's tab is tapped first to show its container, and a frame runs before the button inside
  // is tapped. A law without an entry in lawTabs makes `at` throw.
  app.run("frames 2\ntap \"" + lawTabs.at(lesson.law.name) + "\"\nframes 1\ntap \"" + *button +
          "\"\nframes 1");
  EXPECT_EQ(app.world().activeSceneName(), "Loading Scene");
  // The wait has to outlast the loading scene, since the lesson must be the active scene right
  // after it.
  app.run("wait 4.2");
  ASSERT_EQ(app.world().activeSceneName(), scene);
  EXPECT_TRUE(app.object("Lesson").component(lesson.component));
  const platform::Clip* music = app.object("BGM").audioPart()->clip();
  ASSERT_TRUE(music);
  EXPECT_EQ(music->path,
            lesson.music == MusicTrack::Second ? "Sounds/BGMAirExposure" : "Sounds/BGMFunkSoul");
}

}  // namespace

TEST(LessonTable, EveryLessonIsReachedFromItsLawOnTheScientistChoice) {
  const json selection = sceneFile("Select Scientist");
  for (const Lesson& lesson : lessons()) {
    // Names the lesson's scene in any failure inside expectReachable, which is the same code for
    // all of them.
    SCOPED_TRACE(lesson.scene);
    expectReachable(selection, lesson);
  }
}

TEST(LessonTable, ASessionRefusesALessonWhoseSceneHasNoFile) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path data = std::filesystem::path(::testing::TempDir()) /
                               ("gaslaws-lesson-table-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left; the copy below would throw
  // on files that already exist.
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::filesystem::copy(AppHarness::data() / "scenes", data / "scenes",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(data / "scenes" / "Ball Selected.json");

  // Declared outside the try so that the folder is removed before the checks. If the session does
  // not refuse, it stays empty and both searches below fail.
  std::string message;
  try {
    Session session({data});
  } catch (const std::logic_error& refused) {
    message = refused.what();
  }
  std::filesystem::remove_all(data);
  EXPECT_NE(message.find("BallStoryLine"), std::string::npos) << message;
  EXPECT_NE(message.find("\"Ball Selected\""), std::string::npos) << message;
}
