/*
 * Checks how scene files are accepted or refused at load, through engine::checkScene on a text and
 * engine::SceneCatalog on a folder. The refusal tests mostly take a working scene, make one change
 * and compare the message, which gives the file, then the object's path, then the problem. Changes
 * to the JSON value go through the SceneFiles fixture; damage to files is done on a copy of the
 * scenes folder under the temporary directory, so the source tree stays as it is. The last test
 * instead starts the app on each lesson scene and looks at the bindings and default references
 * that were built.
 */
#include "engine/scene_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <variant>

#include "app/components.h"
#include "harness.h"

using nlohmann::json;

namespace {

// GoogleTest makes a new fixture object for each test, so no test sees a registry or resource
// store that another has used.
struct SceneFiles : ::testing::Test {
  SceneFiles() : resources(std::filesystem::path(GASLAWS_TEST_DATA_DIR) / "assets") {
    // Needed before any check: a component type the registry does not know is itself a refusal,
    // which would hide the problem a case is about.
    registerComponents(registry);
  }

  // The file as written, with its prefab entries still unplaced, so at() cannot reach an object
  // that a prefab brings in. A file that cannot be opened gives an empty stream, on which the
  // parse throws and fails the test.
  static json real(const std::string& name) {
    std::ifstream in(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes" / (name + ".json"));
    return json::parse(in);
  }

  // The scene file with its prefabs placed, as the checker sees it.
  json placed(const std::string& name) {
    auto result = engine::checkScene("scenes/" + name + ".json", real(name).dump(), registry,
                                     resources, prefabs());
    // ASSERT macros need a function that returns void, so a scene that should pass but does not is
    // reported by throwing its message.
    if (auto* message = std::get_if<std::string>(&result)) throw std::runtime_error(*message);
    // Rebuilt from the name and the placed objects alone. The result holds whole objects where
    // prefab entries stood, so a test can change them by path and check the scene again.
    return {{"name", name}, {"objects", std::get<engine::SceneData>(result).objects}};
  }

  static std::filesystem::path prefabs() {
    return std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes" / "prefabs";
  }

  // Gives the refusal message, or nothing when the scene is accepted. The name becomes the file
  // name, which the check compares with the scene's own "name", so a test of another scene must
  // pass that scene's name here.
  std::optional<std::string> check(const json& scene,
                                   const std::string& name = "Syringe Selected") {
    auto result = engine::checkScene("scenes/" + name + ".json", scene.dump(), registry, resources,
                                     prefabs());
    if (auto* message = std::get_if<std::string>(&result)) return *message;
    return std::nullopt;
  }

  platform::Registry registry;
  engine::ResourceStore resources;
};

// The object at a path of names below the scene's roots.
json& at(json& scene, std::initializer_list<const char*> names) {
  // The siblings being searched: the scene's roots at first, then the children of the object found
  // last.
  json* list = &scene["objects"];
  json* found = nullptr;
  for (const char* name : names) {
    // Skipped for the first name, which is looked up among the roots. An object without "children"
    // makes this throw.
    if (found) list = &found->at("children");
    // Cleared so that a name missing at this level is noticed, and the parent is not taken for the
    // match.
    found = nullptr;
    // The loop does not stop at a match, so of two siblings with one name the last is taken. The
    // empty default lets entries without a name, such as unplaced prefabs, be passed over.
    for (json& o : *list)
      if (o.value("name", "") == name) found = &o;
    if (!found) throw std::runtime_error(std::string("fixture has no ") + name);
  }
  // At least one name must be given, as found is still null for an empty path. The reference
  // points into the scene and holds only until a list around it grows or shrinks.
  return *found;
}

// Relies on the lesson's component being the first one of the root object "Lesson". Works on
// real() and placed() scenes alike where that object stands in the scene file itself.
json& lesson(json& scene) { return at(scene, {"Lesson"})["components"][0]["fields"]; }

// Removes the first child with the name. Where none has it the list stays as it was, and a case
// built on the removal then fails because the scene is still accepted.
void removeChild(json& parent, const std::string& name) {
  auto& children = parent.at("children");
  for (auto it = children.begin(); it != children.end(); ++it)
    if ((*it)["name"] == name) {
      // The erase invalidates the iterator, so the loop must not go on after it.
      children.erase(it);
      return;
    }
}

}  // namespace

TEST_F(SceneFiles, TheAppsScenesPassEveryCheck) {
  // The iterator does not go down into subfolders, and the prefabs folder itself is passed over
  // for its lack of a .json extension. A scene added to the folder is covered without a change
  // here.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    // The text is handed over unparsed. Parsing and dumping it first would drop the earlier of two
    // equal keys and so hide a key given twice.
    text << in.rdbuf();
    auto result = engine::checkScene(entry.path(), text.str(), registry, resources, prefabs());
    // The streamed std::get runs only when the expectation fails. On an accepted scene it would
    // throw, as the variant then holds no text.
    EXPECT_TRUE(std::holds_alternative<engine::SceneData>(result)) << std::get<std::string>(result);
  }
}

TEST_F(SceneFiles, ABadFileIsRefusedWithFileObjectAndProblem) {
  // One way to break the scene. mutate gets a copy that is its own, with the prefabs already
  // placed.
  struct Case {
    const char* what;
    std::function<void(json&)> mutate;
    const char* message;  // the whole message after the file name
  };
  const Case cases[] = {
      {"missing object",
       [](json& s) {
         // The object is missing under Canvas, yet the message names Lesson, because it is the
         // component there that expects it.
         removeChild(at(s, {"Canvas", "Solution Board"}), "Line 3");
       },
       "Lesson: SyringeStoryLine expects an object named \"Line 3\"; the scene has none"},
      {"object lacking its part",
       [](json& s) {
         // The object stays and only its text goes, so the name is found and the part is what is
         // missing. The message therefore names the object itself.
         at(s, {"Canvas", "Volume Text and Value"}).erase("text");
       },
       "Canvas/Volume Text and Value: SyringeStoryLine expects this object to have a text"},
      {"object lacking its part, found before a namesake that has it",
       [](json& s) {
         // Put in front of the roots, so the search by name meets it before the good one below
         // Canvas. The expected path without "Canvas/" shows which of the two was judged.
         s["objects"].insert(s["objects"].begin(), json{{"name", "Volume Text and Value"}});
       },
       "Volume Text and Value: SyringeStoryLine expects this object to have a text"},
      {"dangling reference", [](json& s) { lesson(s)["arrow"] = "Canvas/Pointer"; },
       "Lesson: SyringeStoryLine.arrow refers to no object: \"Canvas/Pointer\""},
      {"reference lacking the part", [](json& s) { lesson(s)["nextbutton"] = "Title"; },
       "Lesson: SyringeStoryLine.nextbutton: \"Title\" has no button"},
      {"wrong field type", [](json& s) { lesson(s)["dialoguebox"] = 3; },
       "Lesson: SyringeStoryLine.dialoguebox must be an object path"},
      {"unknown field", [](json& s) { lesson(s)["speed"] = 1; },
       "Lesson: SyringeStoryLine: unknown field \"speed\""},
      {"private field", [](json& s) { lesson(s)["dialoguepage"] = 4; },
       "Lesson: SyringeStoryLine: field \"dialoguepage\" is not set by the scene"},
      {"reference left out, no object at its default path",
       [](json& s) {
         // The scene does not set getFinal, so its default path applies. Renaming the object
         // leaves that path with nothing at its end.
         at(s, {"Canvas", "Experiment Controls", "Get Final"})["name"] = "Final";
       },
       "Lesson: SyringeStoryLine.getFinal, left out, refers to no object at its default path "
       "\"Canvas/Experiment Controls/Get Final\""},
      {"reference left out, its default lacking the part",
       [](json& s) {
         // The object still stands at the default path but no longer has a button, which must read
         // differently from a path that leads nowhere.
         at(s, {"Canvas", "Dialogue Box", "Next Button"}).erase("button");
       },
       "Lesson: SyringeStoryLine.nextbutton, left out, refers to "
       "\"Canvas/Dialogue Box/Next Button\", its default path, which has no button"},
      {"unknown component", [](json& s) { at(s, {"Lesson"})["components"][0]["type"] = "Syringe"; },
       "Lesson: unknown component \"Syringe\""},
      {"unknown operation",
       [](json& s) {
         // Names the component type itself, which exists, with an operation it does not have. The
         // case with StoryLine.Slider_Changed tests the same slip made through the frame's name.
         at(s, {"Canvas", "Dialogue Box", "Next Button"})["button"]["onClick"][0]["call"] =
             "SyringeStoryLine.Next";
       },
       "Canvas/Dialogue Box/Next Button: button binding: unknown operation "
       "\"SyringeStoryLine.Next\""},
      {"binding to an object without the component",
       [](json& s) {
         // Both keys change: the call becomes a valid operation of the lesson's own type, so that
         // the one thing wrong is the target, which does not carry that component.
         json& binding = at(s, {"Canvas", "Dialogue Box", "Next Button"})["button"]["onClick"][0];
         binding["target"] = "Canvas";
         binding["call"] = "SyringeStoryLine.Next_Clicked";
       },
       "Canvas/Dialogue Box/Next Button: button binding \"SyringeStoryLine.Next_Clicked\": "
       "\"Canvas\" has no SyringeStoryLine"},
      {"frame binding to an object without a component on the frame",
       [](json& s) {
         // Only the target moves. The call remains StoryLine.Next_Clicked, where StoryLine is no
         // component type but the frame that lesson components are built on.
         at(s, {"Canvas", "Dialogue Box", "Next Button"})["button"]["onClick"][0]["target"] =
             "Canvas";
       },
       "Canvas/Dialogue Box/Next Button: button binding \"StoryLine.Next_Clicked\": no "
       "component is named StoryLine, and no component of \"Canvas\" is built on a frame "
       "StoryLine with an operation Next_Clicked"},
      {"frame binding to an operation the frame lacks",
       [](json& s) {
         // The target remains Lesson, which does have a component on the frame, so the missing
         // operation is what gets refused.
         at(s, {"Canvas", "Dialogue Box", "Next Button"})["button"]["onClick"][0]["call"] =
             "StoryLine.Slider_Changed";
       },
       "Canvas/Dialogue Box/Next Button: button binding \"StoryLine.Slider_Changed\": no "
       "component is named StoryLine, and no component of \"Lesson\" is built on a frame "
       "StoryLine with an operation Slider_Changed"},
      {"frame binding to an object with two components on the frame",
       [](json& s) {
         // With two components on the same frame the call StoryLine.Next_Clicked could mean
         // either, and the check must refuse rather than pick one.
         at(s, {"Lesson"})["components"].push_back({{"type", "SprayCanStoryLine"}});
       },
       "Canvas/Dialogue Box/Next Button: button binding \"StoryLine.Next_Clicked\": "
       "\"Lesson\" has more than one component built on the frame StoryLine: SyringeStoryLine "
       "and SprayCanStoryLine"},
      {"argument missing",
       [](json& s) {
         // Index 1 is the button's second binding, the one that plays a sound. The binding itself
         // remains, with a valid target and call but without its text.
         at(s, {"Canvas", "Yes Or No", "No Button"})["button"]["onClick"][1].erase("argument");
       },
       "Canvas/Yes Or No/No Button: button binding \"SoundManagement.PlaySound\" needs a text "
       "argument"},
      {"missing sprite",
       [](json& s) {
         at(s, {"Canvas", "Background"})["image"]["sprite"] = "Art/Nowhere";
       },
       "Canvas/Background: image \"sprite\": no picture at resource path \"Art/Nowhere\""},
      {"missing clip",
       [](json& s) {
         // A new object of nothing but a name and a sound, so no other check has anything to find
         // in it.
         at(s, {"Canvas"})["children"].push_back(
             {{"name", "Speaker"}, {"audio", {{"clip", "Sounds/None"}}}});
       },
       "Canvas/Speaker: audio \"clip\": no sound at resource path \"Sounds/None\""},
      {"value of the wrong type",
       [](json& s) {
         at(s, {"Canvas", "Volume Text and Value"})["text"]["size"] = "big";
       },
       "Canvas/Volume Text and Value: text \"size\" must be a number"},
      {"unknown key",
       [](json& s) {
         at(s, {"Canvas", "Volume Text and Value"})["colour"] = "#FFFFFF";
       },
       "Canvas/Volume Text and Value: unknown key \"colour\" in the object"},
      {"duplicate sibling names",
       [](json& s) {
         // Canvas already has an Arrow. Paths are how references find objects, so two siblings
         // with one name would make a path ambiguous.
         at(s, {"Canvas"})["children"].push_back({{"name", "Arrow"}});
       },
       "Canvas/Arrow: two objects with this path; sibling names must differ"},
      {"prefab that does not exist",
       [](json& s) {
         // The entry has no name of its own, so the message gives the path of the parent it stands
         // in.
         at(s, {"Canvas"})["children"].push_back({{"prefab", "Nothing"}});
       },
       "Canvas: no prefab named \"Nothing\""},
      {"name differs from the file", [](json& s) { s["name"] = "Syringe"; },
       "the scene's name \"Syringe\" differs from its file name"},
  };
  // Placed once for all cases, because several of them change objects that the file itself may
  // hold only as prefab entries.
  const json syringe = placed("Syringe Selected");
  for (const Case& c : cases) {
    // A fresh copy for each case, so one case's damage does not reach the next.
    json scene = syringe;
    c.mutate(scene);
    // Checked under the default file name even when the case changed the scene's name, which is
    // what makes the last case a mismatch.
    auto message = check(scene);
    // Must come before the comparison, which dereferences the message. An accepted scene ends the
    // test here with the case's description.
    ASSERT_TRUE(message) << c.what;
    // The whole message is compared, so a case also fails when some other problem is reported in
    // place of the intended one.
    EXPECT_EQ(*message, std::string("scenes/Syringe Selected.json: ") + c.message) << c.what;
  }
}

// A graph's look and data are held to their ranges at load, like every part's keys.
TEST_F(SceneFiles, AGraphOutOfItsRangesIsRefused) {
  // The graph is a plain JSON value and not always an object, since the first case gives a number
  // in its place.
  struct Case {
    json graph;
    const char* message;  // after the object's path
  };
  // The cases include values just past a bound. Colours count from 0: with the default palette of
  // 4, index 4 is refused and 3, used in the good graph below, is the last that fits; a palette of
  // 1 leaves only index 0. json::array() is written out where the list is empty, as empty braces
  // would not make a list.
  const Case cases[] = {
      {3, "graph must be an object"},
      {{{"colour", "#FFFFFF"}}, "unknown key \"colour\" in graph"},
      {{{"thickness", 0}}, "graph \"thickness\" must be above 0 and at most 100: 0"},
      {{{"fontSize", 500}}, "graph \"fontSize\" must be above 0 and at most 200: 500"},
      {{{"pointRadius", -1}}, "graph \"pointRadius\" must be 0 to 100: -1"},
      {{{"palette", json::array()}}, "graph \"palette\" must be a list of 1 to 16 colours"},
      {{{"palette", json::array({"#FFFFFF", "red"})}},
       "graph \"palette\" must be a list of 1 to 16 colours"},
      {{{"x", {{"from", "low"}}}}, "graph \"x\" \"from\" must be a number"},
      {{{"y", {{"to", 1e39}}}},
       "graph \"y\" \"to\" must be a number from -3.4e38 to 3.4e38: 1e+39"},
      {{{"x", {{"span", 3}}}}, "unknown key \"span\" in graph \"x\""},
      {{{"x", {{"secondary", "ºC"}}}}, "graph \"x\" \"secondary\" must be an object"},
      {{{"x", {{"secondary", {{"offset", "-273.15"}}}}}},
       "graph \"x\" \"secondary\" \"offset\" must be a number"},
      {{{"y", {{"secondary", {{"factor", 2}}}}}},
       "unknown key \"factor\" in graph \"y\" \"secondary\""},
      {{{"legendRows", -1}},
       "graph \"legendRows\" must be a whole number from 0 to 2147483647: -1"},
      {{{"series", {{{"stroke", "wavy"}}}}},
       "graph series \"stroke\" must be one of solid, dashed, points"},
      {{{"series", {{{"colour", 4}}}}},
       "graph series \"colour\" 4 is past the palette's 4 colours"},
      {{{"palette", {"#FFFFFF"}}, {"series", {{{"colour", 1}}}}},
       "graph series \"colour\" 1 is past the palette's 1 colours"},
      {{{"series", {{{"colour", -1}}}}},
       "graph series \"colour\" must be a whole number from 0 to 2147483647: -1"},
      {{{"series", {{{"points", {{1, 2}, {3}}}}}}},
       "graph series \"points\" must be [x, y] pairs of numbers: [3]"},
      {{{"series", {{{"points", {{1, "2"}}}}}}},
       "graph series \"points\" must be [x, y] pairs of numbers: [1,\"2\"]"},
      {{{"series", {{{"points", json::array()}, {"width", 2}}}}},
       "unknown key \"width\" in graph series"},
  };
  for (const Case& c : cases) {
    // The smallest scene that can hold a graph. Its name must equal the file name passed to check,
    // or that mismatch would be reported too.
    json scene = {{"name", "Graph"},
                  {"objects", {{{"name", "Chart"}, {"size", {400, 300}}, {"graph", c.graph}}}}};
    // Comparing the optional itself means an accepted graph shows as a plain failure and nothing
    // empty is dereferenced.
    EXPECT_EQ(check(scene, "Graph"), std::string("scenes/Graph.json: Chart: ") + c.message)
        << c.graph.dump();
  }
  // The counterpart that must pass, with values at the edge: "from" and "to" both 0, the last
  // index of the default palette, a negative offset on the secondary axis, and a series of a
  // single point.
  json fine = {{"name", "Graph"},
               {"objects",
                {{{"name", "Chart"},
                  {"graph",
                   {{"x",
                     {{"title", "T (K)"},
                      {"from", 0},
                      {"to", 0},
                      {"secondary", {{"title", "T (ºC)"}, {"offset", -273.15}}}}},
                    {"legendRows", 2},
                    {"series", {{{"stroke", "points"}, {"colour", 3}, {"points", {{0, 1}}}}}}}}}}}};
  EXPECT_EQ(check(fine, "Graph"), std::nullopt);
}

// A lesson's own reference has no default path: left out, it is refused, as every reference
// without a default is.
TEST_F(SceneFiles, AReferenceWithoutADefaultPathMustBeSet) {
  // The unplaced file is enough, as the Lesson object and its fields stand in the scene file
  // itself.
  json scene = real("Ball Selected");
  lesson(scene).erase("gasParticles");
  EXPECT_EQ(check(scene, "Ball Selected"),
            "scenes/Ball Selected.json: Lesson: BallStoryLine: field \"gasParticles\" is not set");
}

TEST_F(SceneFiles, ATruncatedFileIsRefusedAsNotAScene) {
  std::string text = real("Syringe Selected").dump();
  // Half of the dumped text leaves braces open, so it cannot be one JSON value. No prefab folder
  // is given, since the refusal is expected from the text itself.
  auto result = engine::checkScene("scenes/Syringe Selected.json", text.substr(0, text.size() / 2),
                                   registry, resources);
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  // rfind with position 0 finds the text only at the very start, so this tests a prefix. What
  // follows is the parser's own wording and is left open.
  EXPECT_EQ(std::get<std::string>(result).rfind(
                "scenes/Syringe Selected.json: not a valid scene file: ", 0),
            0u);
}

namespace {

// An object `levels` deep, each level named `name`, the innermost with `inner` among its keys.
std::string nested(const std::string& name, int levels, const std::string& inner = "") {
  // Built as text, so the test itself never holds or walks a deeply nested value. The name goes in
  // unescaped and inner is raw JSON without a leading comma; both must be valid as they stand.
  std::string text;
  // Opens one level fewer than asked for, as the innermost object is added after the loop. With
  // levels 3 there are two openings, the innermost object, and two closings of "]}".
  for (int level = 1; level < levels; ++level)
    text += "{\"name\": \"" + name + "\", \"children\": [";
  text += "{\"name\": \"" + name + "\"" + (inner.empty() ? "" : ", " + inner) + "}";
  for (int level = 1; level < levels; ++level) text += "]}";
  return text;
}

// The path of the object at that depth in nested(): for "Level" and 3 it is "Level/Level/Level". A
// count below 1 still gives the name once.
std::string repeated(const std::string& name, int times) {
  std::string path = name;
  for (int time = 1; time < times; ++time) path += "/" + name;
  return path;
}

// objects is raw JSON for the inside of the list. The name must match the file the text is written
// to, without its extension.
std::string sceneOf(const std::string& name, const std::string& objects) {
  return "{\"name\": \"" + name + "\", \"objects\": [" + objects + "]}";
}

// A change made to the files of a scenes folder.
using Damage = std::function<void(const std::filesystem::path& folder)>;

Damage writes(std::string file, std::string text) {
  // Captures copies, because the change runs long after the arguments of writes() are gone.
  return [file, text](const std::filesystem::path& folder) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the catalog reads it. The stream does not create folders, so the file's folder must exist.
    std::ofstream(folder / file, std::ios::trunc | std::ios::binary) << text;
  };
}

// The file's text with one piece of it, which must be there, replaced.
Damage edits(std::string file, std::string piece, std::string replacement) {
  return [file, piece, replacement](const std::filesystem::path& folder) {
    std::ifstream in(folder / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string edited = text.str();
    // Only the first occurrence is replaced, and the piece must match the file's spacing exactly.
    // Where a piece could occur more than once, it is the first object having it that a case must
    // name.
    auto at = edited.find(piece);
    // A scene file edited so that the piece is gone stops the test with this text, instead of
    // leaving a case that damages nothing.
    if (at == std::string::npos) throw std::runtime_error("no " + piece + " in " + file);
    edited.replace(at, piece.size(), replacement);
    std::ofstream(folder / file, std::ios::trunc | std::ios::binary) << edited;
  };
}

// Runs the changes in the order given. Calls can be nested to write three files, as the case with
// the towers does.
Damage both(Damage first, Damage second) {
  return [first, second](const std::filesystem::path& folder) {
    first(folder);
    second(folder);
  };
}

Damage folderInstead(std::string file) {
  return [file](const std::filesystem::path& folder) {
    // The file must go first, as a folder cannot be created where a file of that name stands.
    std::filesystem::remove(folder / file);
    std::filesystem::create_directory(folder / file);
  };
}

// Opening a pipe for reading normally waits until something opens it for writing. Nothing does
// here, so a loader that opened it without looking at the kind of file would hang the test.
Damage pipeInstead(std::string file) {
  return [file](const std::filesystem::path& folder) {
    std::filesystem::remove(folder / file);
    // The lambda returns void, as ASSERT_EQ requires. A failure leaves only the lambda, not the
    // test that called it.
    ASSERT_EQ(::mkfifo((folder / file).c_str(), 0600), 0);
  };
}

// The file can still be deleted afterwards, because deleting depends on the permissions of the
// folder and not on those of the file.
Damage locked(std::string file) {
  return [file](const std::filesystem::path& folder) {
    std::filesystem::permissions(folder / file, std::filesystem::perms::none);
  };
}

}  // namespace

// Files damaged in ways a change of the JSON value cannot show: read errors, text that is not
// one JSON value of the app's form, nesting deep enough to overflow the stack of any walk over
// it. Each is refused at load with the file, the object path and the problem.
TEST_F(SceneFiles, ADamagedFileIsRefusedAtLoadWithWhatIsWrong) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("gaslaws-damaged-files-" + std::to_string(::getpid()));
  struct Case {
    std::string what;
    std::string scene;  // the scene loaded
    Damage damage;
    std::string message;  // the message's start, after the folder; {folder} stands for it
  };
  // Shared by the cases about the prefab. {folder} is a placeholder, filled in by the loop below
  // when the message is compared.
  const std::string prefab = "prefab \"Settings\" at {folder}/prefabs/Settings.json";
  const std::string tooDeep = "objects nest more than 64 levels deep";
  // The depth cases sit around a limit of 64 objects: 65 levels are refused at the path of 64
  // names, and 10000 levels give that same message. The two towers have 40 levels each and pass
  // alone; placed in each other they make 80, refused at 40 times Floor and 24 times Top, which is
  // 64. The list is a vector because cases are added below.
  std::vector<Case> cases{
      {"a prefab that is a folder", "Main Menu", folderInstead("prefabs/Settings.json"),
       "Main Menu.json: " + prefab + " cannot be read: is a folder"},
      {"a prefab that is a pipe", "Main Menu", pipeInstead("prefabs/Settings.json"),
       "Main Menu.json: " + prefab + " cannot be read: is not a regular file"},
      {"a damaged prefab", "Main Menu", writes("prefabs/Settings.json", "{\"name\": "),
       "Main Menu.json: " + prefab + " is not valid JSON: [json.exception.parse_error.101]"},
      {"a scene file that is a folder", "Main Menu", folderInstead("Main Menu.json"),
       "Main Menu.json: cannot be read: is a folder"},
      // Where the last of two keys would win, the menu would start hidden.
      {"a key given twice", "Main Menu",
       edits("Main Menu.json", "\"name\": \"Emblem\",",
             "\"name\": \"Emblem\", \"active\": true, \"active\": false,"),
       "Main Menu.json: Canvas/Emblem: the key \"active\" is given twice"},
      {"a key given twice in a part", "Main Menu",
       edits("Main Menu.json", "\"size\": 96,", "\"size\": 96, \"size\": 12,"),
       "Main Menu.json: Canvas/Title: the key \"size\" is given twice"},
      {"a key given twice in a prefab", "Main Menu",
       edits("prefabs/Settings.json", "\"tag\": \"Settings\",",
             "\"tag\": \"Settings\", \"tag\": \"Options\","),
       "Main Menu.json: " + prefab + ": Settings: the key \"tag\" is given twice"},
      // Numbers are refused where they do not fit what the builder keeps them in.
      {"a position beyond a float", "Main Menu",
       edits("Main Menu.json", "\"position\": [0, 320],", "\"position\": [1e39, 320],"),
       "Main Menu.json: Canvas/Emblem: the object's \"position\" must be a number from -3.4e38 "
       "to 3.4e38: [1e+39,320]"},
      {"a position beyond any double", "Main Menu",
       edits("Main Menu.json", "\"position\": [0, 320],", "\"position\": [0, -1e400],"),
       "Main Menu.json: not a valid scene file: [json.exception.out_of_range.406] number "
       "overflow parsing '-1e400'"},
      {"a text size beyond an int", "Main Menu",
       edits("Main Menu.json", "\"size\": 96,", "\"size\": 1e30,"),
       "Main Menu.json: Canvas/Title: text \"size\" must be at most 10000: 1e+30"},
      // Beyond what any screen shows, a size or a place would only make pictures of gigabytes.
      {"a size of 100000000 pixels", "Main Menu",
       edits("Main Menu.json", "\"size\": [330, 220],", "\"size\": [100000000, 56],"),
       "Main Menu.json: Canvas/Emblem: \"size\" must be from 0 to 16384: 100000000"},
      {"a negative size", "Main Menu",
       edits("Main Menu.json", "\"size\": [330, 220],", "\"size\": [330, -1],"),
       "Main Menu.json: Canvas/Emblem: \"size\" must be from 0 to 16384: -1"},
      {"a position far off any screen", "Main Menu",
       edits("Main Menu.json", "\"position\": [0, 320],", "\"position\": [4294967296, 320],"),
       "Main Menu.json: Canvas/Emblem: \"position\" must be from -16384 to 16384: 4294967296"},
      {"a scale of 1000", "Main Menu",
       edits("Main Menu.json", "\"name\": \"Emblem\",",
             "\"name\": \"Emblem\", \"scale\": [1000, 1],"),
       "Main Menu.json: Canvas/Emblem: \"scale\" must be from -64 to 64: 1000"},
      {"a text of a megabyte", "Main Menu",
       edits("Main Menu.json", "\"value\": \"Gas Laws\",",
             "\"value\": \"" + std::string(1 << 20, 'x') + "\","),
       "Main Menu.json: Canvas/Title: text \"value\" must be at most 20000 bytes"},
      {"a negative count of particles", "Main Menu",
       edits("Main Menu.json", "\"name\": \"Emblem\",",
             "\"name\": \"Emblem\", \"particles\": {\"burst\": -1},"),
       "Main Menu.json: Canvas/Emblem: particles \"burst\" must be a whole number from 0 to "
       "2147483647: -1"},
      {"a component's number beyond a float", "Main Menu",
       edits("Main Menu.json", "\"Speed\": 30", "\"Speed\": 1e39"),
       "Main Menu.json: Canvas/Backdrop: ParallaxScroll.Speed must be a number from -3.4e38 to "
       "3.4e38: 1e+39"},
      {"objects nested 10000 levels deep", "Deep",
       writes("Deep.json", sceneOf("Deep", nested("Level", 10000))),
       "Deep.json: " + repeated("Level", 64) + ": " + tooDeep},
      {"objects nested one level too deep", "Deep",
       writes("Deep.json", sceneOf("Deep", nested("Level", 65))),
       "Deep.json: " + repeated("Level", 64) + ": " + tooDeep},
      {"lists nested 100000 levels deep", "Deep",
       writes("Deep.json",
              sceneOf("Deep", "{\"name\": \"Lists\", \"tag\": " + std::string(100000, '[') +
                                  std::string(100000, ']') + "}")),
       "Deep.json: Lists: lists and objects nest more than 160 levels deep"},
      {"prefabs that nest too deep only when placed in each other", "Towers",
       both(both(writes("prefabs/Tower.json",
                        nested("Floor", 40, "\"children\": [{\"prefab\": \"Tower Top\"}]")),
                 writes("prefabs/Tower Top.json", nested("Top", 40))),
            writes("Towers.json", sceneOf("Towers", "{\"prefab\": \"Tower\"}"))),
       "Towers.json: " + repeated("Floor", 40) + "/" + repeated("Top", 24) + ": " + tooDeep},
  };
  // Whoever may read any file cannot be shown a locked one.
  if (::geteuid() != 0) {
    cases.push_back({"a prefab that may not be read", "Main Menu", locked("prefabs/Settings.json"),
                     "Main Menu.json: " + prefab + " cannot be read: permission denied"});
    cases.push_back({"a scene file that may not be read", "Main Menu", locked("Main Menu.json"),
                     "Main Menu.json: cannot be read: permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, since a change may have deleted a file, replaced it or
    // locked it. This also clears what an earlier run under the same name left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes", folder,
                          std::filesystem::copy_options::recursive);
    c.damage(folder);
    // Created after the damage, so whatever the catalog reads, at its creation or on load, is the
    // damaged state.
    engine::SceneCatalog catalog(folder, registry, resources);
    auto loaded = catalog.load(c.scene);
    auto* message = std::get_if<std::string>(&loaded);
    ASSERT_TRUE(message);
    std::string expected = folder.string() + "/" + c.message;
    // Puts the real folder in for each {folder}; 8 is the length of the placeholder. The loop ends
    // because the folder's path does not contain the placeholder itself.
    for (auto at = expected.find("{folder}"); at != std::string::npos;
         at = expected.find("{folder}"))
      expected.replace(at, 8, folder.string());
    // Only the start is compared, as long as the expected text. Details that follow, such as the
    // parser's position in the text, are free to differ.
    EXPECT_EQ(message->substr(0, expected.size()), expected);
    // The message has to stay on one line, even where it passes on the text of a parse error.
    EXPECT_EQ(message->find('\n'), std::string::npos) << *message;
  }
  std::filesystem::remove_all(folder);
}

// A binding that loads a scene is held to the scenes of the catalog's folder when the scene is
// loaded, so that a slip in a name is refused with the file and object path, not met in a run.
TEST_F(SceneFiles, ASceneLoadOfNoSceneIsRefusedAtLoad) {
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("gaslaws-scene-names-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::copy(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes", folder,
                        std::filesystem::copy_options::recursive);
  // Reads the whole document before opening the same file for writing, because that opening
  // empties it.
  auto damage = [&](const std::string& file, const std::function<void(json&)>& change) {
    std::ifstream in(folder / file);
    json document = json::parse(in);
    change(document);
    std::ofstream(folder / file, std::ios::trunc) << document.dump();
  };
  // The return type is written out because a lambda would otherwise return a copy, and assigning
  // to it would leave the scene unchanged. Index 1 is the button's second binding, whose argument
  // is the name of the scene to load.
  auto startButton = [](json& scene) -> json& {
    return at(scene, {"Canvas", "Start Button"})["button"]["onClick"][1]["argument"];
  };
  // file and scene differ when the damage is in a prefab: the prefab is changed, but a scene that
  // places it is loaded.
  struct Case {
    std::string file;   // the file damaged
    std::string scene;  // the scene loaded
    std::function<void(json&)> change;
    std::string message;  // empty when the scene loads
  };
  // A name must match exactly, so a difference in case is refused and so is a relative path. The
  // name of another scene in the folder is accepted, as the check asks whether the scene exists
  // and not whether it is the right one.
  const std::vector<Case> cases{
      {"Main Menu.json", "Main Menu", [&](json& s) { startButton(s) = "Loading Scen"; },
       "Main Menu.json: Canvas/Start Button: button binding \"SceneManagement.SceneLoad\": no "
       "scene named \"Loading Scen\""},
      {"Main Menu.json", "Main Menu", [&](json& s) { startButton(s) = "loading scene"; },
       "no scene named \"loading scene\""},
      {"Main Menu.json", "Main Menu", [&](json& s) { startButton(s) = "../scenes/Main Menu"; },
       "no scene named \"../scenes/Main Menu\""},
      {"Main Menu.json", "Main Menu", [&](json& s) { startButton(s) = "Syringe Selected"; }, ""},
      // A prefab's binding is checked in every scene that places it.
      {"prefabs/Top Bar.json", "Syringe Selected",
       [](json& prefab) {
         // Adds a binding after the button's own ones, which stay valid, so the new one is the
         // only thing wrong.
         prefab["children"][1]["button"]["onClick"].push_back(
             {{"target", "Top Bar"},
              {"call", "SceneManagement.SceneLoad"},
              {"argument", "Main Men"}});
       },
       "no scene named \"Main Men\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " loaded as " + c.scene);
    // Puts the undamaged file back before the change, so each case starts from the source's
    // version.
    std::filesystem::copy_file(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes" / c.file,
                               folder / c.file, std::filesystem::copy_options::overwrite_existing);
    damage(c.file, c.change);
    engine::SceneCatalog catalog(folder, registry, resources);
    auto loaded = catalog.load(c.scene);
    auto* message = std::get_if<std::string>(&loaded);
    // The streamed message is dereferenced only when the expectation fails, and then the pointer
    // is not null.
    if (c.message.empty()) {
      EXPECT_FALSE(message) << *message;
    } else {
      ASSERT_TRUE(message);
      // Some cases give just the end of the message, so it may stand anywhere in it.
      EXPECT_NE(message->find(c.message), std::string::npos) << *message;
      // The message must begin with the file of the scene that was loaded, even when the damage is
      // in a prefab.
      EXPECT_EQ(message->rfind((folder / (c.scene + ".json")).string() + ": ", 0), 0u) << *message;
    }
    // Needed because the next case may damage another file: without it this case's change would
    // still be in the folder and could be what gets refused.
    std::filesystem::copy_file(std::filesystem::path(GASLAWS_SOURCE_DIR) / "scenes" / c.file,
                               folder / c.file, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(folder);
}

// A slider whose range reaches where the lesson's quantities made from it are zero or negative
// would put "Infinity atm" or a negative volume on the board: refused at load.
TEST_F(SceneFiles, ALessonSliderReachingAZeroQuantityIsRefused) {
  // refused tells whether the range of min to max must be turned down; slider is the path to the
  // object, in the form at() takes.
  struct Case {
    const char* scene;
    std::initializer_list<const char*> slider;
    double min, max;
    bool refused;
  };
  // The pairs bracket the limit, which itself is excluded. For the syringe -0.5 passes and -1,
  // where the volume is 0, does not; for the balloon -78 passes and -78.63 does not. The wide
  // range of 1 to 50 shows that a large maximum alone is no reason to refuse.
  const Case cases[] = {
      {"Syringe Selected", {"Canvas", "Syringe", "Slider"}, 1, 4, false},
      {"Syringe Selected", {"Canvas", "Syringe", "Slider"}, -0.5, 4.5, false},
      {"Syringe Selected", {"Canvas", "Syringe", "Slider"}, -1, 4, true},   // a volume of 0 ml
      {"Syringe Selected", {"Canvas", "Syringe", "Slider"}, 1, 50, false},  // Boyle's law holds
      {"Air Balloon Selected", {"Canvas", "Thermometer", "Thermo Slider"}, 1, 5, false},
      {"Air Balloon Selected", {"Canvas", "Thermometer", "Thermo Slider"}, -78, 5, false},
      // 0 K, and with it a volume of 0 m³
      {"Air Balloon Selected", {"Canvas", "Thermometer", "Thermo Slider"}, -78.63, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.min) + " to " +
                 std::to_string(c.max));
    json scene = real(c.scene);
    json& slider = at(scene, c.slider)["slider"];
    slider["min"] = c.min;
    slider["max"] = c.max;
    // The start value moves with the minimum so that it lies inside the new range, and the range
    // is the only thing left to refuse.
    slider["value"] = c.min;
    auto message = check(scene, c.scene);
    EXPECT_EQ(message.has_value(), c.refused) << message.value_or("");
    if (message) {
      // A refusal for some other reason would also give a message, so the wording is checked too.
      EXPECT_NE(message->find("needs this slider's range strictly between"), std::string::npos)
          << *message;
    }
  }
}

// A prefab of several objects places them as siblings where the entry stands, with the entry's
// parameters, or their defaults, put in; every wrong use is refused at the entry's place.
TEST_F(SceneFiles, PrefabParametersArePutInAndTheirMisuseIsRefused) {
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("gaslaws-prefab-parameters-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The keys are the prefabs' names and become their file names. In Pair, label is declared with
  // null and so must be given, while tint has a default. Stray, Unnamed and Listed are faulty in
  // themselves: a parameter used but not declared, a number where a parameter's name belongs, and
  // a list in place of the declarations.
  const std::map<std::string, json> files{
      {"Pair",
       {{"parameters", {{"label", nullptr}, {"tint", "#FFFFFF"}}},
        {"objects",
         {{{"name", "First"}, {"text", {{"value", {{"parameter", "label"}}}}}},
          {{"name", "Second"}, {"image", {{"color", {{"parameter", "tint"}}}}}}}}}},
      {"Single", {{"name", "Single"}, {"size", {10, 10}}}},
      {"Stray", {{"objects", {{{"name", "Stray"}, {"tag", {{"parameter", "missing"}}}}}}}},
      {"Unnamed", {{"objects", {{{"name", "Unnamed"}, {"tag", {{"parameter", 5}}}}}}}},
      {"Listed", {{"parameters", {"label"}}, {"objects", {{{"name", "Listed"}}}}}},
  };
  for (const auto& [name, content] : files) std::ofstream(folder / (name + ".json")) << content;
  // Hides the fixture's check inside this test, since that one looks for prefabs in the app's own
  // folder and gives back only the message.
  auto check = [&](const json& entry) -> std::variant<engine::SceneData, std::string> {
    // The entry stands before a sibling named After, so the results show that placed objects take
    // the entry's position and push later siblings back.
    json scene = {{"name", "Probe"},
                  {"objects", {{{"name", "Root"}, {"children", {entry, {{"name", "After"}}}}}}}};
    return engine::checkScene("Probe.json", scene.dump(), registry, resources, folder);
  };

  auto given = check({{"prefab", "Pair"}, {"parameters", {{"label", "Hi"}}}});
  ASSERT_TRUE(std::holds_alternative<engine::SceneData>(given)) << std::get<std::string>(given);
  const json& children = std::get<engine::SceneData>(given).objects[0]["children"];
  // Two objects from Pair and the sibling After.
  ASSERT_EQ(children.size(), 3u);
  // Compared as whole objects, so a leftover "prefab" or "parameters" key would fail as well.
  EXPECT_EQ(children[0], json::parse(R"({"name": "First", "text": {"value": "Hi"}})"));
  // The entry gave no tint, so the declared default stands here.
  EXPECT_EQ(children[1], json::parse(R"({"name": "Second", "image": {"color": "#FFFFFF"}})"));
  EXPECT_EQ(children[2]["name"], "After");
  // The same entry with a tint of its own, which must win over the default.
  auto tinted = check({{"prefab", "Pair"}, {"parameters", {{"label", "Hi"}, {"tint", "#000000"}}}});
  ASSERT_TRUE(std::holds_alternative<engine::SceneData>(tinted));
  EXPECT_EQ(std::get<engine::SceneData>(tinted).objects[0]["children"][1]["image"]["color"],
            "#000000");

  struct Case {
    const char* what;
    json entry;
    const char* message;  // the whole message after "Probe.json: Root: "
  };
  // Pair is given its label wherever the case is about something else, as the missing label would
  // be a problem of its own. "position" and "active" are refused for Pair because it holds two
  // objects and either key would have no single object to apply to.
  const Case cases[] = {
      {"a parameter the prefab does not declare",
       {{"prefab", "Pair"}, {"parameters", {{"label", "Hi"}, {"size", 3}}}},
       "prefab \"Pair\" has no parameter \"size\""},
      {"a parameter given to a prefab that declares none",
       {{"prefab", "Single"}, {"parameters", {{"label", "Hi"}}}},
       "prefab \"Single\" has no parameter \"label\""},
      {"a required parameter left out",
       {{"prefab", "Pair"}},
       "prefab \"Pair\" needs the parameter \"label\""},
      {"a place for an undeclared parameter",
       {{"prefab", "Stray"}},
       "prefab \"Stray\" uses the parameter \"missing\", which it does not declare"},
      {"a place naming no parameter",
       {{"prefab", "Unnamed"}},
       "prefab \"Unnamed\": \"parameter\" must name a parameter with a text"},
      {"a position for several objects",
       {{"prefab", "Pair"}, {"parameters", {{"label", "Hi"}}}, {"position", {1, 2}}},
       "prefab \"Pair\" holds 2 objects; \"position\" places a prefab of one object only"},
      {"an active state for several objects",
       {{"prefab", "Pair"}, {"parameters", {{"label", "Hi"}}}, {"active", false}},
       "prefab \"Pair\" holds 2 objects; \"active\" places a prefab of one object only"},
      {"parameters that are not an object",
       {{"prefab", "Pair"}, {"parameters", "Hi"}},
       "the prefab entry's \"parameters\" must be an object"},
      {"declarations that are not an object",
       {{"prefab", "Listed"}},
       "prefab \"Listed\": \"parameters\" must be an object"},
  };
  for (const Case& c : cases) {
    auto result = check(c.entry);
    auto* message = std::get_if<std::string>(&result);
    ASSERT_TRUE(message) << c.what;
    // The path is Root, the parent of the entry, even where the mistake lies in the prefab's own
    // file.
    EXPECT_EQ(*message, std::string("Probe.json: Root: ") + c.message) << c.what;
  }
  std::filesystem::remove_all(folder);
}

// The lesson scenes place the shared frame and bind its controls as StoryLine.*: each binding is
// built, and reported, as a call of the lesson's own component, and each reference the scene
// leaves out refers to the frame's object at its default path.
TEST(LessonFrame, EachLessonBindsTheFrameToItsOwnComponent) {
  // Each lesson scene with the component type that its StoryLine bindings must resolve to.
  const std::pair<const char*, const char*> lessons[] = {
      {"Syringe Selected", "SyringeStoryLine"},
      {"Spray Paint Selected", "SprayCanStoryLine"},
      {"Ball Selected", "BallStoryLine"},
      {"Air Balloon Selected", "AirBalloonStoryLine"},
      {"Pressure Cooker Selected", "PressureCookerStoryLine"},
  };
  // Each control of the shared frame, by path, with the operation its first binding must call. The
  // list holds for all the lessons, so the frame must stand at the same paths in every one.
  const std::pair<const char*, const char*> controls[] = {
      {"Canvas/Dialogue Box/Next Button", "Next_Clicked"},
      {"Canvas/Dialogue Box/Skip Lesson", "Skip_Lesson"},
      {"Canvas/Yes Or No/Yes Button", "Yes_Continue_Experiment"},
      {"Canvas/Yes Or No/No Button", "No_DialogueBox"},
      {"Canvas/Experiment Controls/Set Initial", "Set_Initial"},
      {"Canvas/Experiment Controls/Get Final", "Get_Final"},
      {"Canvas/Experiment Controls/Reset Button", "Reset"},
  };
  for (const auto& [scene, type] : lessons) {
    SCOPED_TRACE(scene);
    // Each lesson gets an app of its own, started on that scene and ended with the loop's turn.
    AppHarness app(scene);
    for (const auto& [path, operation] : controls) {
      // Only the first binding is looked at, the one that calls the lesson; a button may have
      // more, such as one for a sound. at() throws when there is none.
      const engine::Binding& binding = app.object(path).buttonPart()->onClick.at(0);
      EXPECT_EQ(binding.component, type) << path;
      // The description names the lesson's own type and not the frame: StoryLine.Reset in the ball
      // lesson must read BallStoryLine.Reset.
      EXPECT_EQ(binding.description, std::string(type) + "." + operation) << path;
      // Compared with the operation the registry gives for the lesson's type, so the binding must
      // call that one and not merely carry its name.
      EXPECT_EQ(binding.operation, app.world().registry().find(type)->operation(operation));
    }
    for (const platform::FieldInfo& field : app.world().registry().find(type)->fields) {
      // A field without a default path has nothing to compare with.
      if (field.defaultPath.empty()) continue;
      // Holds for a reference the scene leaves out, and also for one it sets to that same path. A
      // lesson scene that points such a field elsewhere would fail here.
      EXPECT_EQ(app.field("Lesson", type, field.name), field.defaultPath) << field.name;
    }
  }
}
