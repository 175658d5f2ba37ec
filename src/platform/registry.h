#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/component.h"

namespace platform {

enum class PartKind {
  Text,
  Button,
  Slider,
  Toggle,
  Image,
  Animator,
  ParticleEmitter,
  AudioChannel,
  Graph
};
std::string_view partName(PartKind kind);
const Part* partOf(const SceneObject& object, PartKind kind);

enum class FieldKind { Flag, Integer, Number, Text, TextTable, Vector2, Object, Part, Clip };

// A field's value as the scene file gives it, references already resolved to their objects.
using FieldInput = std::variant<bool, double, std::string, SceneObject*>;
// A field's value as the engine reports it; a part or object reference reports its object.
using FieldValue = std::variant<std::monostate, bool, int, float, std::string, const SceneObject*,
                                Vector2, std::vector<std::optional<std::string>>>;

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Number;
  PartKind part = PartKind::Text;  // the part a FieldKind::Part reference needs
  bool settable = false;           // a public field that the scene may set
  std::function<void(Component&, const FieldInput&)> set;
  std::function<FieldValue(const Component&)> get;
  // Set only for a process-wide field: puts it back to its type's empty value.
  std::function<void()> reset;
  // For a reference that a scene may leave out: the path of the object it then refers to, the
  // place that a shared prefab gives that object in every scene that places it.
  std::string defaultPath;
};

enum class ArgumentKind { None, Number, Text, Flag };
using Argument = std::variant<std::monostate, float, std::string, bool>;

struct OperationInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  // The component is null for a class-level operation, which needs no instance.
  std::function<void(Component*, const Argument&)> invoke;
  bool classLevel = false;
  // Its text argument is the name of a scene, checked against the app's scenes at load.
  bool namesScene = false;
  // The shared frame it belongs to, such as "StoryLine", or empty: a binding may call it as
  // Frame.Operation, resolved to the component on the target that is built on that frame.
  std::string frame;
};

// A scene object that a component looks up by name while it runs, with the parts it needs.
struct Expectation {
  std::string object;
  std::vector<PartKind> parts;
  // A slider whose every value must lie strictly between these, as the lesson's quantities
  // made from it stay positive only there.
  std::optional<std::pair<float, float>> sliderWithin;
  // Set for a lookup: puts the object, found by name when the component's scene is placed, into
  // the component, so that the name is written once and checked at load like any expectation.
  std::function<void(Component&, SceneObject&)> fill;
  // Only some of the scenes that place the component hold the object: a lookup left null where
  // the scene has none, checked for its parts where it has one.
  bool optional = false;
};

struct ComponentInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<Expectation> expects;
  // The sprites and clips it loads by resource path while it runs, checked at start.
  std::vector<std::string> sprites;
  std::vector<std::string> clips;
  // The app's own pages it opens (World::openUrl with an address relative to the data), checked
  // at start.
  std::vector<std::string> pages;

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view operationName) const;
  // The operation of the shared frame `frame` named so, or null.
  const OperationInfo* frameOperation(std::string_view frame, std::string_view operationName) const;
  bool expectsObject(std::string_view object) const;
};

namespace detail {

template <class M>
struct IsTextTable : std::false_type {};
template <std::size_t N>
struct IsTextTable<std::array<std::optional<std::string>, N>> : std::true_type {};

template <class M>
constexpr std::optional<PartKind> partKindOf() {
  if constexpr (std::is_same_v<M, Text*>) return PartKind::Text;
  if constexpr (std::is_same_v<M, Button*>) return PartKind::Button;
  if constexpr (std::is_same_v<M, Slider*>) return PartKind::Slider;
  if constexpr (std::is_same_v<M, Toggle*>) return PartKind::Toggle;
  if constexpr (std::is_same_v<M, Image*>) return PartKind::Image;
  if constexpr (std::is_same_v<M, Animator*>) return PartKind::Animator;
  if constexpr (std::is_same_v<M, ParticleEmitter*>) return PartKind::ParticleEmitter;
  if constexpr (std::is_same_v<M, AudioChannel*>) return PartKind::AudioChannel;
  if constexpr (std::is_same_v<M, Graph*>) return PartKind::Graph;
  return std::nullopt;
}

// The part of type M (a part pointer such as Button*) of an object.
template <class M>
M partOfType(SceneObject& object) {
  if constexpr (std::is_same_v<M, Text*>) return object.text();
  if constexpr (std::is_same_v<M, Button*>) return object.button();
  if constexpr (std::is_same_v<M, Slider*>) return object.slider();
  if constexpr (std::is_same_v<M, Toggle*>) return object.toggle();
  if constexpr (std::is_same_v<M, Image*>) return object.image();
  if constexpr (std::is_same_v<M, Animator*>) return object.animator();
  if constexpr (std::is_same_v<M, ParticleEmitter*>) return object.particles();
  if constexpr (std::is_same_v<M, AudioChannel*>) return object.audio();
  if constexpr (std::is_same_v<M, Graph*>) return object.graph();
}

template <class M>
void describeValue(FieldInfo& info, std::function<M&(Component&)> access) {
  constexpr auto part = partKindOf<M>();
  if constexpr (std::is_same_v<M, bool>) {
    info.kind = FieldKind::Flag;
    info.set = [access](Component& c, const FieldInput& v) { access(c) = std::get<bool>(v); };
  } else if constexpr (std::is_same_v<M, int>) {
    info.kind = FieldKind::Integer;
    info.set = [access](Component& c, const FieldInput& v) {
      access(c) = static_cast<int>(std::get<double>(v));
    };
  } else if constexpr (std::is_same_v<M, float>) {
    info.kind = FieldKind::Number;
    info.set = [access](Component& c, const FieldInput& v) {
      access(c) = static_cast<float>(std::get<double>(v));
    };
  } else if constexpr (std::is_same_v<M, std::string> ||
                       std::is_same_v<M, std::optional<std::string>>) {
    info.kind = FieldKind::Text;
    info.set = [access](Component& c, const FieldInput& v) {
      access(c) = std::get<std::string>(v);
    };
  } else if constexpr (std::is_same_v<M, Vector2>) {
    info.kind = FieldKind::Vector2;
  } else if constexpr (std::is_same_v<M, SceneObject*>) {
    info.kind = FieldKind::Object;
    info.set = [access](Component& c, const FieldInput& v) {
      access(c) = std::get<SceneObject*>(v);
    };
  } else if constexpr (std::is_same_v<M, const Clip*>) {
    info.kind = FieldKind::Clip;
  } else if constexpr (part.has_value()) {
    info.kind = FieldKind::Part;
    info.part = *part;
    info.set = [access](Component& c, const FieldInput& v) {
      access(c) = partOfType<M>(*std::get<SceneObject*>(v));
    };
  } else {
    static_assert(sizeof(M) == 0, "this field type cannot be described; add it to registry.h");
  }
}

template <class M>
FieldValue reportValue(const M& value) {
  if constexpr (std::is_same_v<M, std::optional<std::string>>) {
    if (!value) return std::monostate{};
    return *value;
  } else if constexpr (std::is_same_v<M, SceneObject*>) {
    return static_cast<const SceneObject*>(value);
  } else if constexpr (std::is_same_v<M, const Clip*>) {
    if (!value) return std::monostate{};
    return value->path;
  } else if constexpr (partKindOf<M>().has_value()) {
    if (!value) return static_cast<const SceneObject*>(nullptr);
    return static_cast<const SceneObject*>(&value->object());
  } else if constexpr (IsTextTable<M>::value) {
    return std::vector<std::optional<std::string>>(value.begin(), value.end());
  } else {
    return value;
  }
}

}  // namespace detail

// Describes one component type: how to make it, its fields, its operations and the objects it
// finds by name. Each component describes itself in one place, a static `describe` function.
template <class T>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentInfo& info) : info_(info) {}

  // The name the type is registered under, for the messages of a describe that refuses.
  const std::string& name() const { return info_.name; }

  // The fields described next go right after the field `existing`, in the order described, so
  // that a type can keep the field order of its state while a shared part describes its own
  // fields first. Throws std::logic_error when the type has no such field.
  ComponentBuilder& fieldsAfter(std::string_view existing) {
    for (std::size_t index = 0; index < info_.fields.size(); ++index) {
      if (info_.fields[index].name == existing) {
        insertAt_ = index + 1;
        return *this;
      }
    }
    throw std::logic_error(info_.name + ": no field \"" + std::string(existing) +
                           "\" to describe fields after");
  }
  // The fields described next go at the end again.
  ComponentBuilder& fieldsAtEnd() {
    insertAt_.reset();
    return *this;
  }

  // A field that the scene sets (references, tuning numbers).
  template <class M, class C>
  ComponentBuilder& publicField(std::string name, M C::*member) {
    return member_(std::move(name), member, true);
  }
  // A reference that the scene sets, or leaves out to refer to the object at `defaultPath`.
  template <class M, class C>
  ComponentBuilder& publicField(std::string name, M C::*member, std::string defaultPath) {
    member_(std::move(name), member, true);
    FieldInfo& added = insertAt_ ? info_.fields[*insertAt_ - 1] : info_.fields.back();
    added.defaultPath = std::move(defaultPath);
    return *this;
  }
  // A field that only the component sets; reported in the state.
  template <class M, class C>
  ComponentBuilder& privateField(std::string name, M C::*member) {
    return member_(std::move(name), member, false);
  }
  // A process-wide (class-level) field; reported in the state.
  template <class M>
  ComponentBuilder& staticField(std::string name, M* variable) {
    FieldInfo info;
    info.name = std::move(name);
    detail::describeValue<M>(info, [variable](Component&) -> M& { return *variable; });
    info.settable = false;
    info.get = [variable](const Component&) { return detail::reportValue(*variable); };
    info.reset = [variable] { *variable = M{}; };
    addField(std::move(info));
    return *this;
  }

  template <class C>
  ComponentBuilder& operation(std::string name, void (C::*method)()) {
    addOperation(std::move(name), ArgumentKind::None,
                 [method](Component* c, const Argument&) { (self(*c).*method)(); });
    return *this;
  }
  template <class C>
  ComponentBuilder& operation(std::string name, void (C::*method)(float)) {
    addOperation(std::move(name), ArgumentKind::Number, [method](Component* c, const Argument& a) {
      (self(*c).*method)(std::get<float>(a));
    });
    return *this;
  }
  template <class C>
  ComponentBuilder& operation(std::string name, void (C::*method)(std::string)) {
    addOperation(std::move(name), ArgumentKind::Text, [method](Component* c, const Argument& a) {
      (self(*c).*method)(std::get<std::string>(a));
    });
    return *this;
  }
  // An operation whose text argument names a scene, such as a scene load.
  template <class C>
  ComponentBuilder& sceneOperation(std::string name, void (C::*method)(std::string)) {
    operation(std::move(name), method);
    info_.operations.back().namesScene = true;
    return *this;
  }
  // A class-level operation bound to a control, such as a sound cue.
  ComponentBuilder& operation(std::string name, void (*function)(std::string)) {
    addOperation(std::move(name), ArgumentKind::Text,
                 [function](Component*, const Argument& a) { function(std::get<std::string>(a)); });
    info_.operations.back().classLevel = true;
    return *this;
  }

  // An operation given by a function of the component, such as one of a family that a table
  // generates.
  ComponentBuilder& operation(std::string name, std::function<void(T&)> function) {
    addOperation(std::move(name), ArgumentKind::None,
                 [function](Component* c, const Argument&) { function(self(*c)); });
    return *this;
  }
  // Marks every operation described so far as one of the shared frame `frame`.
  ComponentBuilder& frameOperations(const std::string& frame) {
    for (OperationInfo& operation : info_.operations) operation.frame = frame;
    return *this;
  }

  // An object the component finds by name once, as its scene is placed: `member` (an object or a
  // part reference) then holds the first object of that name, active or not, with the part it
  // needs.
  template <class M, class C>
  ComponentBuilder& lookup(std::string object, M C::*member, std::vector<PartKind> parts = {}) {
    static_assert(std::is_base_of_v<C, T>);
    return lookup<M>(
        std::move(object), [member](T& c) -> M& { return c.*member; }, std::move(parts));
  }
  // The same for a place that `access` gives, such as an element of an array.
  template <class M>
  ComponentBuilder& lookup(std::string object, std::function<M&(T&)> access,
                           std::vector<PartKind> parts = {}) {
    constexpr auto part = detail::partKindOf<M>();
    static_assert(std::is_same_v<M, SceneObject*> || part.has_value(),
                  "a lookup fills an object or a part reference");
    if constexpr (part.has_value())
      if (std::find(parts.begin(), parts.end(), *part) == parts.end()) parts.push_back(*part);
    Expectation expectation{std::move(object), std::move(parts), std::nullopt, {}};
    expectation.fill = [access](Component& c, SceneObject& found) {
      if constexpr (std::is_same_v<M, SceneObject*>)
        access(self(c)) = &found;
      else
        access(self(c)) = detail::partOfType<M>(found);
    };
    info_.expects.push_back(std::move(expectation));
    return *this;
  }
  // A lookup of an object that only some of the component's scenes hold; null in the others.
  template <class C>
  ComponentBuilder& lookupWhereHeld(std::string object, SceneObject* C::*member) {
    lookup(std::move(object), member);
    info_.expects.back().optional = true;
    return *this;
  }
  // A slider lookup whose range must lie strictly between `above` and `below`.
  template <class C>
  ComponentBuilder& lookupSlider(std::string object, Slider* C::*member, float above, float below) {
    lookup(std::move(object), member);
    info_.expects.back().sliderWithin = std::pair{above, below};
    return *this;
  }

  // A sprite or a clip the component loads by its resource path (World::loadSprite, loadClip).
  ComponentBuilder& loadsSprite(std::string path) {
    info_.sprites.push_back(std::move(path));
    return *this;
  }
  ComponentBuilder& loadsClip(std::string path) {
    info_.clips.push_back(std::move(path));
    return *this;
  }
  // A page shipped with the app that the component opens by its file name (World::openUrl).
  ComponentBuilder& opensPage(std::string file) {
    info_.pages.push_back(std::move(file));
    return *this;
  }

  ComponentBuilder& expects(std::string object, std::vector<PartKind> parts = {}) {
    info_.expects.push_back({std::move(object), std::move(parts), std::nullopt, {}});
    return *this;
  }
  // An object that the component finds by name, held by only some of its scenes.
  ComponentBuilder& expectsWhereHeld(std::string object) {
    expects(std::move(object));
    info_.expects.back().optional = true;
    return *this;
  }
  // A slider the component reads, whose range must lie strictly between `above` and `below`.
  ComponentBuilder& expectsSlider(std::string object, float above, float below) {
    info_.expects.push_back({std::move(object), {PartKind::Slider}, std::pair{above, below}, {}});
    return *this;
  }

 private:
  static T& self(Component& c) { return static_cast<T&>(c); }
  static const T& self(const Component& c) { return static_cast<const T&>(c); }

  template <class M, class C>
  ComponentBuilder& member_(std::string name, M C::*member, bool settable) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo info;
    info.name = std::move(name);
    if constexpr (!detail::IsTextTable<M>::value) {
      detail::describeValue<M>(info, [member](Component& c) -> M& { return self(c).*member; });
    } else {
      info.kind = FieldKind::TextTable;
    }
    info.settable = settable && static_cast<bool>(info.set);
    info.get = [member](const Component& c) { return detail::reportValue(self(c).*member); };
    addField(std::move(info));
    return *this;
  }

  void addOperation(std::string name, ArgumentKind argument,
                    std::function<void(Component*, const Argument&)> invoke) {
    OperationInfo operation;
    operation.name = std::move(name);
    operation.argument = argument;
    operation.invoke = std::move(invoke);
    info_.operations.push_back(std::move(operation));
  }

  void addField(FieldInfo info) {
    if (!insertAt_) {
      info_.fields.push_back(std::move(info));
      return;
    }
    info_.fields.insert(info_.fields.begin() + static_cast<std::ptrdiff_t>(*insertAt_),
                        std::move(info));
    ++*insertAt_;
  }

  ComponentInfo& info_;
  std::optional<std::size_t> insertAt_;  // where fieldsAfter places the next field; else the end
};

// All component types of the app, by name.
class Registry {
 public:
  template <class T>
  ComponentBuilder<T> add(std::string name) {
    ComponentInfo& info = types_[name];
    info.name = std::move(name);
    info.create = [] { return std::make_unique<T>(); };
    return ComponentBuilder<T>(info);
  }
  // Adds the component type through its own static `describe` function.
  template <class T>
  void describe(std::string name) {
    auto builder = add<T>(std::move(name));
    T::describe(builder);
  }
  const ComponentInfo* find(std::string_view name) const;
  // Whether some type expects an object of this name.
  bool declares(std::string_view object) const;
  // Whether some type loads the sprite or clip at this resource path.
  bool loadsResource(std::string_view path) const;
  // Every type, by name.
  const std::map<std::string, ComponentInfo, std::less<>>& types() const { return types_; }
  // Puts every process-wide field of every type back to its empty value (null, "", 0, false):
  // such a field may point into a world that is gone, and the next world starts as a fresh
  // process would.
  void resetStaticFields() const;

 private:
  std::map<std::string, ComponentInfo, std::less<>> types_;
};

}  // namespace platform
