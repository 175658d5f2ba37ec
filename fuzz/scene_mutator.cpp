/*
 * Makes random changes to a scene file while keeping it JSON. mutateSceneJson() parses the text,
 * applies one to three changes in place and dumps the result. Each change first walks the document
 * to list its values, keys and strings, then draws a target and any borrowed material from those
 * lists. Every choice comes from the caller's generator.
 */
#include "scene_mutator.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <variant>
#include <vector>

using nlohmann::json;

namespace {

// Every value of a document, and every key of its objects.
struct Places {
  // Pointers into the document itself, good only until a change moves or erases what they point
  // at, so mutate() gathers them afresh. The root is included, so the list is not empty.
  std::vector<json*> values;
  std::vector<std::string> keys;
  std::vector<std::string> strings;
};

void collect(json& value, Places& places) {
  places.values.push_back(&value);
  if (value.is_string()) places.strings.push_back(value.get<std::string>());
  if (value.is_object())
    for (auto& [key, child] : value.items()) places.keys.push_back(key);
  // The library's iterator over a number or string yields that value itself, so without this test
  // the recursion would not end.
  if (value.is_object() || value.is_array())
    for (auto& child : value) collect(child, places);
}

json numberNear(double number, std::mt19937& random) {
  const double far[] = {0,       -1,    1,     1e30,         -1e30,         3.5e38,
                        -3.5e38, 1e-45, 1e308, 2147483648.0, -2147483649.0, 4294967296.0};
  switch (random() % 4) {
    case 0: return far[random() % std::size(far)];
    case 1: return -number;
    case 2: return number + static_cast<int>(random() % 5) - 2;
    // 0.0625 becomes 62. A number as large as 1e308 overflows to infinity, which dump() writes as
    // null.
    default: return std::trunc(number * 1000);
  }
}

// A value of another kind, or one from elsewhere in the document.
json replacement(const json& target, const Places& places, std::mt19937& random) {
  const json kinds[] = {json(nullptr), json(0),       json(-1),       json(true),
                        json(""),      json::array(), json::object(), json(1e30)};
  switch (random() % 4) {
    case 0: return kinds[random() % std::size(kinds)];
    // A target that is not a number falls through to a string of the document, and without strings
    // to any of its values.
    case 1:
      if (target.is_number()) return numberNear(target.get<double>(), random);
      [[fallthrough]];
    case 2:
      if (!places.strings.empty()) return places.strings[random() % places.strings.size()];
      [[fallthrough]];
    default: return *places.values[random() % places.values.size()];
  }
}

void mutate(json& document, std::mt19937& random) {
  Places places;
  collect(document, places);
  json& target = *places.values[random() % places.values.size()];
  const json& other = *places.values[random() % places.values.size()];
  switch (random() % 5) {
    case 0:  // an entry removed
      if (target.is_object() && !target.empty()) {
        auto entry = target.begin();
        std::advance(entry, random() % target.size());
        target.erase(entry.key());
      } else if (target.is_array() && !target.empty()) {
        target.erase(target.begin() + static_cast<long>(random() % target.size()));
      }
      break;
    case 1:  // an entry added: a key of the file's with a value from it, or a copy in a list
      if (target.is_object() && !places.keys.empty()) {
        target[places.keys[random() % places.keys.size()]] = other;
      } else if (target.is_array()) {
        // An empty list has no entry to copy, and a remainder by its size would divide by zero.
        json copy = target.empty() || random() % 2 ? other : target[random() % target.size()];
        target.insert(target.begin() + static_cast<long>(random() % (target.size() + 1)), copy);
      }
      break;
    case 2:  // two entries of a list in the other order
      if (target.is_array() && target.size() > 1)
        std::swap(target[random() % target.size()], target[random() % target.size()]);
      break;
    default:  // a value replaced
      // The replacement is a finished copy before the assignment, so even a value that contains
      // the target can take its place.
      target = replacement(target, places, random);
      break;
  }
}

}  // namespace

std::optional<std::string> mutateSceneJson(const std::string& text, engine::JsonRoot root,
                                           std::mt19937& random) {
  auto parsed = engine::parseSceneJson(text, root);
  auto* document = std::get_if<json>(&parsed);
  if (!document) return std::nullopt;
  int changes = 1 + static_cast<int>(random() % 3);
  for (int change = 0; change < changes; ++change) mutate(*document, random);
  return document->dump(-1, ' ', false, json::error_handler_t::replace);
}
