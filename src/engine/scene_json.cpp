/*
 * Parses scene or prefab text and refuses it while the parse is still running, so a text nested
 * too deep is never built whole. The parser calls back at each start, key, value and end, and the
 * callback keeps a stack of the open lists and objects: a start pushes an entry and the matching
 * end pops it. The first broken rule throws a JsonRefusal, which unwinds the parser and comes back
 * as the result.
 */
#include "engine/scene_json.h"

#include <set>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// One list or object open while the parser reads: enough to name the object path and to see a
// key given twice.
struct Open {
  bool isObject = false;
  bool isSceneObject = false;  // an entry of "objects" or "children"
  bool holdsObjects = false;   // a list of "objects" or "children"
  std::string key;             // the key whose value is being read
  // Empty until the "name" key has been read, so a refusal before that leaves the object out of
  // the path.
  std::string name;
  std::set<std::string> keys;
};

class DepthAndKeys {
 public:
  explicit DepthAndKeys(JsonRoot root) : root_(root) {}

  bool operator()(int depth, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: enter(depth, true); break;
      case json::parse_event_t::array_start: enter(depth, false); break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end: leave(); break;
      case json::parse_event_t::key: key(parsed.get<std::string>()); break;
      case json::parse_event_t::value:
        // Elements of a list raise value events too; only a text directly under an object's "name"
        // key counts.
        if (!open_.empty() && open_.back().isObject && open_.back().key == "name" &&
            parsed.is_string())
          open_.back().name = parsed.get<std::string>();
        break;
    }
    return true;
  }

 private:
  void enter(int depth, bool isObject) {
    // The root arrives with depth 0, so depth 159 is the 160th level and the last one allowed.
    if (depth >= maxValueDepth)
      throw JsonRefusal{
          false, path(),
          "lists and objects nest more than " + std::to_string(maxValueDepth) + " levels deep"};
    Open next;
    next.isObject = isObject;
    if (open_.empty()) {
      next.isSceneObject = isObject && root_ == JsonRoot::Prefab;
    } else {
      const Open& owner = open_.back();
      next.isSceneObject = isObject && owner.holdsObjects;
      // The key counts only in the root or in a scene object; a list named "children" among a
      // component's fields does not raise the object level.
      next.holdsObjects = !isObject && owner.isObject &&
                          (open_.size() == 1 || owner.isSceneObject) &&
                          (owner.key == "objects" || owner.key == "children");
    }
    if (next.isSceneObject && ++levels_ > maxObjectLevels)
      throw JsonRefusal{
          false, path(),
          "objects nest more than " + std::to_string(maxObjectLevels) + " levels deep"};
    open_.push_back(std::move(next));
  }

  void leave() {
    if (open_.back().isSceneObject) --levels_;
    open_.pop_back();
  }

  void key(const std::string& name) {
    Open& owner = open_.back();
    if (!owner.keys.insert(name).second)
      throw JsonRefusal{false, path(), "the key " + json(name).dump() + " is given twice"};
    owner.key = name;
  }

  std::string path() const {
    std::string joined;
    for (const Open& open : open_)
      if (open.isSceneObject && !open.name.empty())
        joined += (joined.empty() ? "" : "/") + open.name;
    return joined;
  }

  JsonRoot root_;
  std::vector<Open> open_;
  int levels_ = 0;
};

}  // namespace

std::variant<nlohmann::json, JsonRefusal> parseSceneJson(const std::string& text, JsonRoot root) {
  try {
    return json::parse(text, DepthAndKeys(root));
  } catch (const JsonRefusal& refusal) {
    return refusal;
  } catch (const json::exception& error) {
    // A number beyond a double is an out_of_range error, not a parse_error.
    return JsonRefusal{true, "", error.what()};
  }
}

}  // namespace engine
