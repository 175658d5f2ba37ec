#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/resources.h"
#include "platform/registry.h"

namespace engine {

class Object;
class World;

// A scene file that has passed every check: it can be built without failing.
struct SceneData {
  std::string name;
  std::filesystem::path file;
  nlohmann::json objects;
};

// Whether a name is the name of a scene of the app.
using SceneNames = std::function<bool(std::string_view)>;

// Checks a scene file whole: its form, the parts and their values, components with their fields
// and operations, references, resource paths, and the objects every component expects to find
// by name. The message names the file, the object path and the problem.
// An object of the form {"prefab": "Options"} stands for the object in prefabs/Options.json of
// `prefabs`, with the "position" and "active" that the entry gives, if any; a prefab file of the
// form {"parameters": {...}, "objects": [...]} stands for its objects, side by side, with the
// entry's "parameters" put in where the prefab writes {"parameter": NAME}.
// A binding's call "Frame.Operation", where no component type is named Frame, calls the one
// component of the target built on that frame; a reference field the scene leaves out refers to
// the object at its default path.
// An operation's argument that names a scene (SceneManagement.SceneLoad's) must name one that
// `isScene` knows; without it, the scene files beside `file` are the scenes, and where there are
// none such names are not checked.
// The keys, their types and defaults are those of engine/scene_keys.h.
std::variant<SceneData, std::string> checkScene(const std::filesystem::path& file,
                                                const std::string& text,
                                                const platform::Registry& registry,
                                                const ResourceStore& resources,
                                                const std::filesystem::path& prefabs = {},
                                                const SceneNames& isScene = {});

// Builds the objects of a checked scene into the world, components constructed with their
// fields set; nothing has run yet.
std::vector<std::unique_ptr<Object>> buildScene(const SceneData& scene, World& world);

// The scene files of the app by scene name ("Syringe Selected" is scenes/Syringe Selected.json).
// A scene's bindings may only load scenes that the folder holds.
class SceneCatalog {
 public:
  SceneCatalog(std::filesystem::path folder, const platform::Registry& registry,
               const ResourceStore& resources);
  bool exists(std::string_view name) const;
  std::vector<std::string> names() const;
  const std::filesystem::path& folder() const { return folder_; }
  // The checked scene, or the message why the file is refused. Checked once, then cached.
  std::variant<std::shared_ptr<const SceneData>, std::string> load(std::string_view name);
  // Every scene loaded so, several checked at once; the messages of those refused, in the
  // order of names().
  std::vector<std::string> loadAll();
  // A prefab of prefabs/ checked as a scene of its own, for objects made while the app runs.
  std::variant<std::shared_ptr<const SceneData>, std::string> loadPrefab(std::string_view name);

 private:
  // The check of load, touching nothing of the catalog: it may run on any thread.
  std::variant<std::shared_ptr<const SceneData>, std::string> check(std::string_view name) const;

  std::filesystem::path folder_;
  const platform::Registry& registry_;
  const ResourceStore& resources_;
  std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> checked_;
  std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> prefabs_;
};

}  // namespace engine
