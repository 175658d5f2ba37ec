#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

// How deep a scene or prefab file may nest. The deepest scene of the app has objects 5 levels
// deep; the walks over a scene recurse, so these bound the stack they take.
inline constexpr int maxObjectLevels = 64;  // objects within "children"; roots are level 1
inline constexpr int maxValueDepth = 160;   // lists and objects within each other, the file whole

// Why a text is not a scene or prefab file: not JSON at all (`syntax`), or JSON that nests
// deeper than the limits or gives a key twice in one object, at the object path `path`.
struct JsonRefusal {
  bool syntax = false;
  std::string path;
  std::string problem;
};

enum class JsonRoot { Scene, Prefab };

// The JSON of a scene or prefab file, checked for its depth and duplicate keys as it is parsed,
// before anything walks it. An object is an entry of "objects" or "children", or the whole of a
// prefab file of one object.
std::variant<nlohmann::json, JsonRefusal> parseSceneJson(const std::string& text, JsonRoot root);

}  // namespace engine
