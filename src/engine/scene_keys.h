#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The keys of a scene file in one table: the checker refuses what it does not list, the builder
// takes its defaults from it, and docs/scene-files.md is written from it, so none can drift.

enum class KeyType {
  Text,
  Number,
  Flag,
  Choice,    // one of SceneKey::choices
  Colour,    // "#RRGGBB" or "#RRGGBBAA"
  Numbers,   // a list of SceneKey::least to SceneKey::most numbers
  Colours,   // a list of SceneKey::least to SceneKey::most colours
  List,      // a list of the form the meaning names
  Table,     // an object of names to values
  Picture,   // a resource path of a picture, or null
  Sound,     // a resource path of a sound
  Part,      // one of the parts of an object, a form of its own in the table
  Argument,  // a text, a number or true or false, as the operation takes
};

// What the builder keeps a number of a key in (KeyType::Number and each of KeyType::Numbers):
// a number that does not fit is refused, never converted out of range.
enum class NumberKind {
  Real,   // a 32-bit float
  Count,  // a whole number from 0 to the largest int
};

struct SceneKey {
  std::string name;
  KeyType type = KeyType::Text;
  // The value the builder takes when the key is left out; null when the default follows from
  // other keys or the key is required, which `defaultNote` then says in words.
  nlohmann::json fallback;
  std::string defaultNote;
  std::string meaning;
  std::vector<std::string> choices;  // KeyType::Choice
  std::size_t least = 0, most = 0;   // KeyType::Numbers and KeyType::Colours
  NumberKind number = NumberKind::Real;
};

// One form of a scene file: the scene, an object, a part of an object, or a form nested in one.
struct SceneForm {
  std::string name;  // a part's key in an object ("text"), or the form's name ("animator state")
  std::string meaning;
  std::vector<SceneKey> keys;

  const SceneKey* find(std::string_view keyName) const;
  const SceneKey& key(std::string_view keyName) const;  // one the table lists; throws otherwise
};

// Every form, in the order the guide gives them: "scene", "object", the nine parts, then the
// nested forms.
const std::vector<SceneForm>& sceneForms();
const SceneForm& sceneForm(std::string_view name);  // one the table lists; throws otherwise

// How the type of a key reads in the guide, such as "a list of 2 to 3 numbers".
std::string describeType(const SceneKey& key);
// Whether a JSON number fits what the builder keeps it in, and how that range reads.
bool numberFits(const nlohmann::json& number, NumberKind kind);
std::string describeRange(NumberKind kind);
// The reference of the scene-file format in Markdown: docs/scene-files.md holds exactly this.
std::string sceneFileGuide();

}  // namespace engine
