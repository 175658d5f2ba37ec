/*
 * Answers lookups over the known component types: a part kind leads to its name or to an object's
 * part, and a name leads to its type, field or operation. A name that is not found gives null or
 * false, not an error, so a returned pointer needs a test before use. The queries over the whole
 * registry stop at the first type that matches.
 */
#include "platform/registry.h"

#include <algorithm>

namespace platform {

std::string_view partName(PartKind kind) {
  switch (kind) {
    case PartKind::Text: return "text";
    case PartKind::Button: return "button";
    case PartKind::Slider: return "slider";
    case PartKind::Toggle: return "toggle";
    case PartKind::Image: return "image";
    case PartKind::Animator: return "animator";
    case PartKind::ParticleEmitter: return "particles";
    case PartKind::AudioChannel: return "audio";
    case PartKind::Graph: return "graph";
  }
  // Reached only by a value outside the cases; without a default, a compiler can warn when a new
  // kind has no case.
  return "part";
}

// Covers the same kinds as partName, so a kind added there needs a case here too.
const Part* partOf(const SceneObject& object, PartKind kind) {
  switch (kind) {
    case PartKind::Text: return object.text();
    case PartKind::Button: return object.button();
    case PartKind::Slider: return object.slider();
    case PartKind::Toggle: return object.toggle();
    case PartKind::Image: return object.image();
    case PartKind::Animator: return object.animator();
    case PartKind::ParticleEmitter: return object.particles();
    case PartKind::AudioChannel: return object.audio();
    case PartKind::Graph: return object.graph();
  }
  return nullptr;
}

// The result points at the element in the list itself, not at a copy; of two equal names the first
// wins.
const FieldInfo* ComponentInfo::field(std::string_view fieldName) const {
  for (const FieldInfo& info : fields)
    if (info.name == fieldName) return &info;
  return nullptr;
}

const OperationInfo* ComponentInfo::operation(std::string_view operationName) const {
  for (const OperationInfo& info : operations)
    if (info.name == operationName) return &info;
  return nullptr;
}

const OperationInfo* ComponentInfo::frameOperation(std::string_view frame,
                                                   std::string_view operationName) const {
  const OperationInfo* found = operation(operationName);
  // An operation with an empty frame never matches, even when the frame asked for is empty too.
  return found && !found->frame.empty() && found->frame == frame ? found : nullptr;
}

bool ComponentInfo::expectsObject(std::string_view object) const {
  for (const Expectation& e : expects)
    if (e.object == object) return true;
  return false;
}

const ComponentInfo* Registry::find(std::string_view name) const {
  auto found = types_.find(name);
  // Points into the map, so the entry must stay there while the pointer is used.
  return found == types_.end() ? nullptr : &found->second;
}

bool Registry::declares(std::string_view object) const {
  for (const auto& [name, info] : types_)
    if (info.expectsObject(object)) return true;
  return false;
}

bool Registry::loadsResource(std::string_view path) const {
  for (const auto& [name, info] : types_)
    if (std::find(info.sprites.begin(), info.sprites.end(), path) != info.sprites.end() ||
        std::find(info.clips.begin(), info.clips.end(), path) != info.clips.end())
      return true;
  return false;
}

// Const because the registry itself stays unchanged: the effects come from the fields' own reset
// functions, and a field without one is passed over.
void Registry::resetStaticFields() const {
  for (const auto& [name, info] : types_)
    for (const FieldInfo& field : info.fields)
      if (field.reset) field.reset();
}

}  // namespace platform
