#include "engine/scene_file.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {
namespace {

using nlohmann::json;

struct Refused {
  std::string path;
  std::string problem;
};

[[noreturn]] void refuse(const std::string& path, std::string problem) {
  throw Refused{path, std::move(problem)};
}

// The member of an object, or an empty object: a stable reference, never a temporary.
const json& member(const json& owner, const char* key) {
  static const json empty = json::object();
  return owner.contains(key) ? owner[key] : empty;
}

const json& items(const json& owner, const char* key) {
  static const json empty = json::array();
  return owner.contains(key) ? owner[key] : empty;
}

const std::set<std::string> objectKeys{
    "name",   "tag",    "active", "position", "scale",     "size",  "text",       "image",
    "button", "slider", "toggle", "animator", "particles", "audio", "components", "children"};

const std::map<std::string, std::set<std::string>> partKeys{
    {"text",
     {"value", "font", "size", "color", "align", "valign", "wrap", "tab", "lineHeight",
      "lineSpacing"}},
    {"image", {"sprite", "color", "fill", "fillMethod", "fillFrom", "block", "slice"}},
    {"button", {"interactable", "onClick"}},
    {"slider",
     {"min", "max", "value", "whole", "direction", "interactable", "onValueChanged", "handle",
      "fill"}},
    {"toggle", {"on", "interactable", "onValueChanged"}},
    {"animator", {"state", "bools", "ints", "states", "transitions"}},
    {"particles",
     {"rate", "speed", "burst", "max", "lifetime", "startSpeed", "area", "direction", "spread",
      "gravity", "contained", "size", "color", "endColor", "fit"}},
    {"audio", {"clip", "loop", "volume", "playOnAwake"}},
};

std::string quote(const std::string& text) { return json(text).dump(); }
std::string quote(const char* text) { return quote(std::string(text)); }
std::string quote(const json& value) { return value.dump(); }

void keys(const json& value, const std::set<std::string>& allowed, const std::string& path,
          const std::string& where) {
  if (!value.is_object()) refuse(path, where + " must be an object");
  for (auto& [key, _] : value.items())
    if (!allowed.contains(key)) refuse(path, "unknown key " + quote(key) + " in " + where);
}

void type(const json& owner, const char* key, json::value_t kind, const std::string& path,
          const std::string& where) {
  if (!owner.contains(key)) return;
  const json& v = owner[key];
  bool fine = kind == json::value_t::number_float ? v.is_number() : v.type() == kind;
  if (kind == json::value_t::string && v.is_string()) fine = true;
  if (!fine) {
    const char* expected = kind == json::value_t::number_float ? "a number"
                           : kind == json::value_t::boolean    ? "true or false"
                           : kind == json::value_t::string     ? "a text"
                           : kind == json::value_t::array      ? "a list"
                                                               : "an object";
    refuse(path, where + " " + quote(key) + " must be " + expected);
  }
}

void numberType(const json& o, const char* key, const std::string& path, const std::string& where) {
  type(o, key, json::value_t::number_float, path, where);
}

void numbers(const json& owner, const char* key, size_t least, size_t most, const std::string& path,
             const std::string& where) {
  if (!owner.contains(key)) return;
  const json& v = owner[key];
  bool fine = v.is_array() && v.size() >= least && v.size() <= most;
  for (const json& n : v)
    if (!n.is_number()) fine = false;
  if (!fine)
    refuse(path, where + " " + quote(key) + " must be a list of " + std::to_string(least) +
                     (least == most ? "" : " to " + std::to_string(most)) + " numbers");
}

void choice(const json& owner, const char* key, const std::set<std::string>& options,
            const std::string& path, const std::string& where) {
  if (!owner.contains(key)) return;
  if (!owner[key].is_string() || !options.contains(owner[key].get<std::string>())) {
    std::string list;
    for (const std::string& o : options) list += (list.empty() ? "" : ", ") + o;
    refuse(path, where + " " + quote(key) + " must be one of " + list);
  }
}

bool isColor(const json& v) {
  if (!v.is_string()) return false;
  std::string s = v.get<std::string>();
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  return s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

void color(const json& owner, const char* key, const std::string& path, const std::string& where) {
  if (owner.contains(key) && !isColor(owner[key]))
    refuse(path, where + " " + quote(key) + " must be a colour such as \"#1E2633\"");
}

Color parseColor(const json& owner, const char* key, Color fallback) {
  if (!owner.contains(key)) return fallback;
  std::string s = owner[key].get<std::string>();
  auto byte = [&](size_t at) {
    return static_cast<std::uint8_t>(std::stoi(s.substr(at, 2), nullptr, 16));
  };
  return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

platform::Vector2 vector2(const json& owner, const char* key, platform::Vector2 fallback) {
  if (!owner.contains(key)) return fallback;
  return {owner[key][0].get<float>(), owner[key][1].get<float>()};
}

platform::Vector3 vector3(const json& owner, const char* key, platform::Vector3 fallback) {
  if (!owner.contains(key)) return fallback;
  const json& v = owner[key];
  return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : fallback.z};
}

// The structure pass and the link pass of the checks.
class Checker {
 public:
  Checker(const platform::Registry& registry, const ResourceStore& resources)
      : registry_(registry), resources_(resources) {}

  void form(const json& objects) {
    if (!objects.is_array()) refuse("", "\"objects\" must be a list");
    formList(objects, "");
  }

  void links() {
    for (auto& [path, object] : byPath_) {
      if (object->contains("components")) {
        for (const json& c : (*object)["components"]) componentLinks(c, path);
      }
      for (const char* part : {"button", "slider", "toggle"}) {
        if (!object->contains(part)) continue;
        const char* list = std::string(part) == "button" ? "onClick" : "onValueChanged";
        if (!(*object)[part].contains(list)) continue;
        for (const json& b : (*object)[part][list]) bindingLinks(b, path, part);
      }
    }
  }

 private:
  void formList(const json& list, const std::string& parent) {
    std::set<std::string> siblings;
    for (const json& object : list) {
      if (!object.is_object() || !object.contains("name") || !object["name"].is_string() ||
          object["name"].get<std::string>().empty())
        refuse(parent, "an object without a \"name\"");
      std::string name = object["name"];
      std::string path = parent.empty() ? name : parent + "/" + name;
      if (name.find('/') != std::string::npos) refuse(path, "a name may not hold \"/\"");
      if (!siblings.insert(name).second)
        refuse(path, "two objects with this path; sibling names must differ");
      formObject(object, path);
      byPath_[path] = &object;
      byName_[name].push_back(path);
      if (object.contains("children")) formList(object["children"], path);
    }
  }

  void formObject(const json& o, const std::string& path) {
    keys(o, objectKeys, path, "the object");
    type(o, "tag", json::value_t::string, path, "the object's");
    type(o, "active", json::value_t::boolean, path, "the object's");
    numbers(o, "position", 2, 3, path, "the object's");
    numbers(o, "scale", 2, 3, path, "the object's");
    numbers(o, "size", 2, 2, path, "the object's");
    type(o, "children", json::value_t::array, path, "the object's");
    type(o, "components", json::value_t::array, path, "the object's");
    for (auto& [part, allowed] : partKeys) {
      if (!o.contains(part)) continue;
      keys(o[part], allowed, path, part);
    }
    if (o.contains("text")) formText(o["text"], path);
    if (o.contains("image")) formImage(o["image"], path);
    if (o.contains("button")) formControl(o["button"], path, "button", "onClick");
    if (o.contains("slider")) {
      formSlider(o["slider"], path);
      sliderChildren(o, path);
    }
    if (o.contains("toggle")) formControl(o["toggle"], path, "toggle", "onValueChanged");
    if (o.contains("animator")) formAnimator(o["animator"], path);
    if (o.contains("particles")) formParticles(o["particles"], path);
    if (o.contains("audio")) formAudio(o["audio"], path);
    if (o.contains("components")) {
      std::set<std::string> seen;
      for (const json& c : o["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          refuse(path, "a component without a \"type\"");
        keys(c, {"type", "fields"}, path, "component " + quote(c["type"]));
        std::string name = c["type"];
        if (!registry_.find(name)) refuse(path, "unknown component " + quote(name));
        if (!seen.insert(name).second) refuse(path, "component " + quote(name) + " given twice");
        type(c, "fields", json::value_t::object, path, "component " + quote(name) + "'s");
      }
    }
  }

  void formText(const json& t, const std::string& path) {
    type(t, "value", json::value_t::string, path, "text");
    choice(t, "font", {"sans", "sans-bold", "mono"}, path, "text");
    numberType(t, "size", path, "text");
    color(t, "color", path, "text");
    choice(t, "align", {"left", "center", "right"}, path, "text");
    choice(t, "valign", {"top", "middle", "bottom"}, path, "text");
    type(t, "wrap", json::value_t::boolean, path, "text");
    numberType(t, "tab", path, "text");
    numberType(t, "lineHeight", path, "text");
    numberType(t, "lineSpacing", path, "text");
    if (t.contains("size") && !(t["size"].get<double>() > 0))
      refuse(path, "text \"size\" must be above 0");
    if (t.contains("tab") && !(t["tab"].get<double>() >= 1))
      refuse(path, "text \"tab\" must be 1 or more");
  }

  void formImage(const json& i, const std::string& path) {
    if (i.contains("sprite") && !i["sprite"].is_null()) {
      type(i, "sprite", json::value_t::string, path, "image");
      if (!resources_.hasSprite(i["sprite"].get<std::string>()))
        refuse(path, "image \"sprite\": no picture at resource path " + quote(i["sprite"]));
    }
    color(i, "color", path, "image");
    numberType(i, "fill", path, "image");
    choice(i, "fillMethod", {"none", "horizontal", "vertical"}, path, "image");
    choice(i, "fillFrom", {"start", "end"}, path, "image");
    type(i, "block", json::value_t::boolean, path, "image");
    numberType(i, "slice", path, "image");
    if (i.contains("slice") && !(i["slice"].get<double>() >= 0))
      refuse(path, "image \"slice\" must be 0 or more");
  }

  void formControl(const json& c, const std::string& path, const std::string& part,
                   const char* list) {
    type(c, "interactable", json::value_t::boolean, path, part);
    if (part == "toggle") type(c, "on", json::value_t::boolean, path, part);
    type(c, list, json::value_t::array, path, part);
    if (!c.contains(list)) return;
    for (const json& b : c[list]) {
      keys(b, {"target", "call", "argument"}, path, part + " binding");
      if (!b.contains("target") || !b["target"].is_string() || !b.contains("call") ||
          !b["call"].is_string())
        refuse(path, part + " binding needs a \"target\" object path and a \"call\"");
    }
  }

  void formSlider(const json& s, const std::string& path) {
    formControl(s, path, "slider", "onValueChanged");
    for (const char* key : {"min", "max", "value"}) numberType(s, key, path, "slider");
    type(s, "whole", json::value_t::boolean, path, "slider");
    choice(s, "direction", {"horizontal", "vertical"}, path, "slider");
    if (s.value("min", 0.0) > s.value("max", 1.0)) refuse(path, "slider \"min\" is above \"max\"");
    for (const char* key : {"handle", "fill"}) type(s, key, json::value_t::string, path, "slider");
  }

  void formAnimator(const json& a, const std::string& path) {
    type(a, "state", json::value_t::string, path, "animator");
    type(a, "bools", json::value_t::object, path, "animator");
    type(a, "ints", json::value_t::object, path, "animator");
    type(a, "states", json::value_t::array, path, "animator");
    type(a, "transitions", json::value_t::array, path, "animator");
    std::set<std::string> states;
    for (const json& s : items(a, "states")) {
      keys(s, {"name", "length", "loop", "keys"}, path, "animator state");
      if (!s.contains("name") || !s["name"].is_string())
        refuse(path, "animator state without a \"name\"");
      states.insert(s["name"].get<std::string>());
      numberType(s, "length", path, "animator state");
      type(s, "loop", json::value_t::boolean, path, "animator state");
      for (const json& k : items(s, "keys")) {
        keys(k, {"time", "offset", "scale", "rotation", "alpha"}, path, "animator key");
        for (const char* n : {"time", "scale", "rotation", "alpha"})
          numberType(k, n, path, "animator key");
        numbers(k, "offset", 2, 2, path, "animator key");
      }
    }
    if (a.contains("state") && !states.contains(a["state"].get<std::string>()))
      refuse(path, "animator \"state\" names no state: " + quote(a["state"]));
    for (auto& [name, v] : member(a, "bools").items())
      if (!v.is_boolean()) refuse(path, "animator bool " + quote(name) + " must be true or false");
    for (auto& [name, v] : member(a, "ints").items())
      if (!v.is_number_integer() || std::abs(v.get<double>()) > 1e9)
        refuse(path, "animator int " + quote(name) + " must be a whole number");
    for (const json& t : items(a, "transitions")) {
      keys(t, {"from", "to", "duration", "afterEnd", "when"}, path, "animator transition");
      for (const char* end : {"from", "to"}) {
        if (!t.contains(end) || !t[end].is_string())
          refuse(path, std::string("animator transition needs \"") + end + "\"");
        std::string state = t[end];
        if (!(state == "*" && std::string(end) == "from") && !states.contains(state))
          refuse(path, "animator transition names no state: " + quote(state));
      }
      numberType(t, "duration", path, "animator transition");
      type(t, "afterEnd", json::value_t::boolean, path, "animator transition");
      type(t, "when", json::value_t::object, path, "animator transition");
      for (auto& [name, v] : member(t, "when").items()) {
        bool isBool = member(a, "bools").contains(name);
        bool isInt = member(a, "ints").contains(name);
        if (!isBool && !isInt)
          refuse(path, "animator transition tests no parameter: " + quote(name));
        if (isBool ? !v.is_boolean() : !v.is_number_integer())
          refuse(path, "animator transition test of " + quote(name) + " has the wrong type");
      }
    }
  }

  // The slider's handle and fill name children of its object.
  void sliderChildren(const json& o, const std::string& path) {
    if (!o.contains("slider")) return;
    for (const char* key : {"handle", "fill"}) {
      if (!o["slider"].contains(key)) continue;
      std::string child = o["slider"][key];
      bool found = false;
      for (const json& c : items(o, "children")) found = found || c.value("name", "") == child;
      if (!found)
        refuse(path, std::string("slider \"") + key + "\" names no child: " + quote(child));
    }
  }

  void formParticles(const json& p, const std::string& path) {
    for (const char* key :
         {"rate", "speed", "burst", "max", "lifetime", "startSpeed", "spread", "size"})
      numberType(p, key, path, "particles");
    for (const char* key : {"area", "direction", "gravity"})
      numbers(p, key, 2, 2, path, "particles");
    type(p, "contained", json::value_t::boolean, path, "particles");
    type(p, "fit", json::value_t::boolean, path, "particles");
    color(p, "color", path, "particles");
    color(p, "endColor", path, "particles");
    if (p.value("max", 300.0) > 5000 || p.value("burst", 0.0) > 5000)
      refuse(path, "particles: at most 5000 particles");
  }

  void formAudio(const json& a, const std::string& path) {
    type(a, "clip", json::value_t::string, path, "audio");
    if (a.contains("clip") && !resources_.hasClip(a["clip"].get<std::string>()))
      refuse(path, "audio \"clip\": no sound at resource path " + quote(a["clip"]));
    type(a, "loop", json::value_t::boolean, path, "audio");
    numberType(a, "volume", path, "audio");
    type(a, "playOnAwake", json::value_t::boolean, path, "audio");
  }

  const json& object(const std::string& reference, const std::string& path,
                     const std::string& what) {
    auto found = byPath_.find(reference);
    if (found == byPath_.end()) refuse(path, what + " refers to no object: " + quote(reference));
    return *found->second;
  }

  void componentLinks(const json& c, const std::string& path) {
    const platform::ComponentInfo& info = *registry_.find(c["type"].get<std::string>());
    std::string where = info.name;
    for (auto& [name, value] : member(c, "fields").items()) {
      const platform::FieldInfo* field = info.field(name);
      if (!field) refuse(path, where + ": unknown field " + quote(name));
      if (!field->settable)
        refuse(path, where + ": field " + quote(name) + " is not set by the scene");
      std::string what = where + "." + name;
      switch (field->kind) {
        case platform::FieldKind::Flag:
          if (!value.is_boolean()) refuse(path, what + " must be true or false");
          break;
        case platform::FieldKind::Integer:
          if (!value.is_number_integer() || std::abs(value.get<double>()) > 2147483647.0)
            refuse(path, what + " must be a whole number");
          break;
        case platform::FieldKind::Number:
          if (!value.is_number()) refuse(path, what + " must be a number");
          break;
        case platform::FieldKind::Text:
          if (!value.is_string()) refuse(path, what + " must be a text");
          break;
        case platform::FieldKind::Object:
        case platform::FieldKind::Part: {
          if (!value.is_string()) refuse(path, what + " must be an object path");
          const json& target = object(value.get<std::string>(), path, what);
          if (field->kind == platform::FieldKind::Part) {
            std::string part(platform::partName(field->part));
            if (!target.contains(part))
              refuse(path, what + ": " + quote(value.get<std::string>()) + " has no " + part);
          }
          break;
        }
        default: refuse(path, what + " is not set by the scene");
      }
    }
    // A reference the scene leaves unset would be followed later and fail; refuse it now.
    for (const platform::FieldInfo& field : info.fields) {
      bool reference =
          field.kind == platform::FieldKind::Object || field.kind == platform::FieldKind::Part;
      if (reference && field.settable && !member(c, "fields").contains(field.name))
        refuse(path, where + ": field " + quote(field.name) + " is not set");
    }
    for (const platform::Expectation& e : info.expects) {
      auto found = byName_.find(e.object);
      if (found == byName_.end())
        refuse(path,
               where + " expects an object named " + quote(e.object) + "; the scene has none");
      for (platform::PartKind part : e.parts) {
        bool any = false;
        for (const std::string& candidate : found->second)
          any = any || byPath_[candidate]->contains(std::string(platform::partName(part)));
        if (!any)
          refuse(found->second.front(),
                 where + " expects this object to have a " + std::string(platform::partName(part)));
      }
    }
  }

  void bindingLinks(const json& b, const std::string& path, const std::string& part) {
    std::string call = b["call"];
    auto dot = call.find('.');
    if (dot == std::string::npos)
      refuse(path, part + " binding " + quote(call) + " must read Component.Operation");
    std::string type = call.substr(0, dot), operation = call.substr(dot + 1);
    const json& target =
        object(b["target"].get<std::string>(), path, part + " binding " + quote(call));
    const platform::ComponentInfo* info = registry_.find(type);
    if (!info) refuse(path, part + " binding: unknown component " + quote(type));
    bool carries = false;
    for (const json& c : items(target, "components")) carries = carries || c["type"] == type;
    if (!carries)
      refuse(path,
             part + " binding " + quote(call) + ": " + quote(b["target"]) + " has no " + type);
    const platform::OperationInfo* op = info->operation(operation);
    if (!op) refuse(path, part + " binding: unknown operation " + quote(call));
    using platform::ArgumentKind;
    bool has = b.contains("argument");
    switch (op->argument) {
      case ArgumentKind::None:
        if (has) refuse(path, part + " binding " + quote(call) + " takes no argument");
        break;
      case ArgumentKind::Text:
        if (!has || !b["argument"].is_string())
          refuse(path, part + " binding " + quote(call) + " needs a text argument");
        break;
      case ArgumentKind::Number:
        if (has ? !b["argument"].is_number() : part != "slider")
          refuse(path, part + " binding " + quote(call) + " needs a number argument");
        break;
      case ArgumentKind::Flag:
        if (has ? !b["argument"].is_boolean() : part != "toggle")
          refuse(path, part + " binding " + quote(call) + " needs a true or false argument");
        break;
    }
  }

  const platform::Registry& registry_;
  const ResourceStore& resources_;
  std::map<std::string, const json*> byPath_;
  std::map<std::string, std::vector<std::string>> byName_;
};

// ---- building ----

struct Builder {
  World& world;
  const SceneData& scene;
  std::map<std::string, Object*> byPath;
  std::vector<std::pair<Object*, const json*>> built;

  std::unique_ptr<Object> object(const json& o, const std::string& parent) {
    std::string name = o["name"];
    std::string path = parent.empty() ? name : parent + "/" + name;
    auto made = std::make_unique<Object>(world, world.nextObjectId(), name);
    Object& object = *made;
    object.setTag(o.value("tag", ""));
    object.setActiveFlag(o.value("active", true));
    object.setLocalPosition(vector3(o, "position", {0, 0, 0}));
    object.setLocalScale(vector3(o, "scale", {1, 1, 1}));
    object.size = vector2(o, "size", {0, 0});
    parts(object, o);
    byPath[path] = &object;
    built.emplace_back(&object, &o);
    for (const json& child : items(o, "children")) object.addChild(this->object(child, path));
    return made;
  }

  void parts(Object& object, const json& o) {
    if (o.contains("text")) text(object.addText(), o["text"]);
    if (o.contains("image")) image(object.addImage(), o["image"]);
    if (o.contains("button"))
      object.addButton().isInteractable = o["button"].value("interactable", true);
    if (o.contains("slider")) slider(object.addSlider(), o["slider"]);
    if (o.contains("toggle")) {
      TogglePart& t = object.addToggle();
      t.on = o["toggle"].value("on", true);
      t.isInteractable = o["toggle"].value("interactable", true);
    }
    if (o.contains("animator")) animator(object.addAnimator(), o["animator"]);
    if (o.contains("particles"))
      particles(object.addParticles(static_cast<std::uint32_t>(world.randomRange(0, 1 << 30))),
                o["particles"]);
    if (o.contains("audio")) audio(object.addAudio(), o["audio"]);
  }

  void text(TextPart& t, const json& j) {
    t.value = j.value("value", "");
    std::string font = j.value("font", "sans");
    t.font = font == "mono" ? Font::Mono : font == "sans-bold" ? Font::SansBold : Font::Sans;
    t.size = j.value("size", 40.0f);
    t.color = parseColor(j, "color", t.color);
    std::string align = j.value("align", "left"), valign = j.value("valign", "top");
    t.align = align == "center" ? Align::Center : align == "right" ? Align::End : Align::Start;
    t.verticalAlign = valign == "middle"   ? Align::Center
                      : valign == "bottom" ? Align::End
                                           : Align::Start;
    t.wrap = j.value("wrap", false);
    t.tabColumns = j.value("tab", 4.0f);
    t.lineHeight = j.value("lineHeight", 1.25f);
    t.lineSpacing = j.value("lineSpacing", 0.0f);
  }

  void image(ImagePart& i, const json& j) {
    if (j.contains("sprite") && j["sprite"].is_string())
      i.picture = world.resources().sprite(j["sprite"].get<std::string>());
    i.color = parseColor(j, "color", i.color);
    i.setFillAmount(j.value("fill", 1.0f));
    std::string method = j.value("fillMethod", "none");
    i.fillMethod = method == "horizontal" ? FillMethod::Horizontal
                   : method == "vertical" ? FillMethod::Vertical
                                          : FillMethod::None;
    i.fillFromEnd = j.value("fillFrom", "start") == "end";
    i.blocksInput = j.value("block", false);
    i.slice = j.value("slice", 0.0f);
  }

  void slider(SliderPart& s, const json& j) {
    s.minimum = j.value("min", 0.0f);
    s.maximum = j.value("max", 1.0f);
    s.wholeNumbers = j.value("whole", false);
    s.vertical = j.value("direction", "horizontal") == "vertical";
    s.isInteractable = j.value("interactable", true);
    s.current = s.minimum;
    s.current = s.constrain(j.value("value", s.minimum));
  }

  void animator(AnimatorPart& a, const json& j) {
    for (const json& s : items(j, "states")) {
      AnimationState state;
      state.name = s["name"];
      state.length = s.value("length", 0.0f);
      state.loop = s.value("loop", false);
      for (const json& k : items(s, "keys")) {
        PoseKey key;
        key.time = k.value("time", 0.0f);
        key.pose.offset = vector2(k, "offset", {0, 0});
        key.pose.scale = k.value("scale", 1.0f);
        key.pose.rotation = k.value("rotation", 0.0f);
        key.pose.alpha = k.value("alpha", 1.0f);
        state.keys.push_back(key);
      }
      a.states.push_back(std::move(state));
    }
    for (auto& [name, v] : member(j, "bools").items()) a.bools[name] = v.get<bool>();
    for (auto& [name, v] : member(j, "ints").items()) a.ints[name] = v.get<int>();
    for (const json& t : items(j, "transitions")) {
      Transition transition;
      transition.from = t["from"];
      transition.to = t["to"];
      transition.duration = t.value("duration", 0.0f);
      transition.afterEnd = t.value("afterEnd", false);
      for (auto& [name, v] : member(t, "when").items()) {
        Condition c;
        c.parameter = name;
        c.isBool = v.is_boolean();
        if (c.isBool)
          c.boolValue = v.get<bool>();
        else
          c.intValue = v.get<int>();
        transition.when.push_back(c);
      }
      a.transitions.push_back(std::move(transition));
    }
    a.current = j.value("state", a.states.empty() ? std::string() : a.states.front().name);
  }

  void particles(ParticlePart& p, const json& j) {
    p.rate = j.value("rate", 0.0f);
    p.speed = j.value("speed", 1.0f);
    p.burst = j.value("burst", 0);
    p.maximum = j.value("max", 300);
    p.lifetime = j.value("lifetime", 0.0f);
    p.startSpeed = j.value("startSpeed", 100.0f);
    p.area = vector2(j, "area", p.area);
    p.direction = vector2(j, "direction", p.direction);
    p.spread = j.value("spread", 360.0f);
    p.gravity = vector2(j, "gravity", p.gravity);
    p.contained = j.value("contained", true);
    p.fitToObject = j.value("fit", false);
    if (p.fitToObject) p.area = p.owner().size;
    p.size = j.value("size", 12.0f);
    p.color = parseColor(j, "color", p.color);
    p.endColor = parseColor(j, "endColor", Color{p.color.r, p.color.g, p.color.b, 0});
    p.restart();
  }

  void audio(AudioPart& a, const json& j) {
    if (j.contains("clip")) a.current = world.resources().clip(j["clip"].get<std::string>());
    a.loop = j.value("loop", false);
    a.setVolume(j.value("volume", 1.0f));
    a.playOnAwake = j.value("playOnAwake", false);
  }

  std::vector<Binding> bindings(const json& list) {
    std::vector<Binding> result;
    for (const json& b : list) {
      std::string call = b["call"];
      Binding binding;
      binding.component = call.substr(0, call.find('.'));
      binding.target = byPath.at(b["target"].get<std::string>())->id();
      binding.operation =
          world.registry().find(binding.component)->operation(call.substr(call.find('.') + 1));
      binding.description = call;
      if (b.contains("argument")) {
        const json& a = b["argument"];
        if (a.is_string())
          binding.argument = a.get<std::string>();
        else if (a.is_boolean())
          binding.argument = a.get<bool>();
        else
          binding.argument = a.get<float>();
        binding.description += "(" + a.dump() + ")";
      }
      result.push_back(std::move(binding));
    }
    return result;
  }

  void link() {
    for (auto& [object, o] : built) {
      if (o->contains("button"))
        object->buttonPart()->onClick = bindings(items((*o)["button"], "onClick"));
      if (o->contains("slider")) {
        SliderPart& s = *object->sliderPart();
        s.onValueChanged = bindings(items((*o)["slider"], "onValueChanged"));
        for (const auto& child : object->children()) {
          if (child->name() == (*o)["slider"].value("handle", "")) s.handle = child.get();
          if (child->name() == (*o)["slider"].value("fill", "")) s.fillObject = child.get();
        }
        if (s.fillObject) {
          float position =
              s.vertical ? s.fillObject->localPosition().y : s.fillObject->localPosition().x;
          float extent = s.vertical ? s.fillObject->size.y : s.fillObject->size.x;
          s.fillStart = position - extent / 2;
        }
        s.arrange();
      }
      if (o->contains("toggle"))
        object->togglePart()->onValueChanged = bindings(items((*o)["toggle"], "onValueChanged"));
      for (const json& c : items(*o, "components")) {
        const platform::ComponentInfo* info = world.registry().find(c["type"].get<std::string>());
        ComponentSlot slot;
        slot.info = info;
        slot.component = info->create();
        slot.component->attach(*object, world);
        for (auto& [name, value] : member(c, "fields").items()) {
          const platform::FieldInfo& field = *info->field(name);
          platform::FieldInput input;
          if (value.is_boolean())
            input = value.get<bool>();
          else if (value.is_number())
            input = value.get<double>();
          else if (field.kind == platform::FieldKind::Object ||
                   field.kind == platform::FieldKind::Part)
            input = static_cast<platform::SceneObject*>(byPath.at(value.get<std::string>()));
          else
            input = value.get<std::string>();
          field.set(*slot.component, input);
        }
        object->components().push_back(std::move(slot));
      }
    }
  }
};

// Replaces each prefab entry of a list of objects by the prefab's object, all the way down.
void expandPrefabs(json& list, const std::filesystem::path& folder, const std::string& parent,
                   int depth) {
  if (!list.is_array()) return;
  for (json& entry : list) {
    if (!entry.is_object()) continue;
    if (entry.contains("prefab")) {
      std::string where = parent.empty() ? "" : parent;
      keys(entry, {"prefab", "position", "active"}, where, "the prefab entry");
      if (!entry["prefab"].is_string()) refuse(where, "\"prefab\" must be a text");
      std::string name = entry["prefab"];
      if (depth > 8) refuse(where, "prefabs nest too deep at " + quote(name));
      bool safe = !name.empty() && name.find('/') == std::string::npos &&
                  name.find("..") == std::string::npos;
      std::ifstream in(folder / (name + ".json"), std::ios::binary);
      if (!safe || folder.empty() || !in) refuse(where, "no prefab named " + quote(name));
      json prefab;
      try {
        prefab = json::parse(in);
      } catch (const json::parse_error& error) {
        refuse(where, "prefab " + quote(name) + " is not valid JSON: " + error.what());
      }
      if (!prefab.is_object()) refuse(where, "prefab " + quote(name) + " must hold one object");
      for (const char* key : {"position", "active"})
        if (entry.contains(key)) prefab[key] = entry[key];
      entry = std::move(prefab);
      if (entry.contains("children")) {
        std::string path =
            parent.empty() ? entry.value("name", "") : parent + "/" + entry.value("name", "");
        expandPrefabs(entry["children"], folder, path, depth + 1);
      }
      continue;
    }
    if (entry.contains("children") && entry.contains("name") && entry["name"].is_string()) {
      std::string name = entry["name"];
      expandPrefabs(entry["children"], folder, parent.empty() ? name : parent + "/" + name, depth);
    }
  }
}

}  // namespace

std::variant<SceneData, std::string> checkScene(const std::filesystem::path& file,
                                                const std::string& text,
                                                const platform::Registry& registry,
                                                const ResourceStore& resources,
                                                const std::filesystem::path& prefabs) {
  std::string where = file.string();
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& error) {
    return where + ": not a valid scene file: " + error.what();
  }
  try {
    if (!document.is_object()) refuse("", "the file must hold one object");
    keys(document, {"name", "objects"}, "", "the scene");
    if (!document.contains("name") || !document["name"].is_string())
      refuse("", "the scene needs a \"name\"");
    if (file.stem() != document["name"].get<std::string>())
      refuse("", "the scene's name " + quote(document["name"]) + " differs from its file name");
    if (!document.contains("objects")) refuse("", "the scene needs \"objects\"");
    expandPrefabs(document["objects"], prefabs, "", 0);
    Checker checker(registry, resources);
    checker.form(document["objects"]);
    checker.links();
  } catch (const Refused& refused) {
    return where + ": " + (refused.path.empty() ? "" : refused.path + ": ") + refused.problem;
  } catch (const json::exception& error) {
    return where + ": not a valid scene file: " + error.what();
  }
  return SceneData{document["name"], file, std::move(document["objects"])};
}

std::vector<std::unique_ptr<Object>> buildScene(const SceneData& scene, World& world) {
  Builder builder{world, scene, {}, {}};
  std::vector<std::unique_ptr<Object>> roots;
  for (const json& o : scene.objects) roots.push_back(builder.object(o, ""));
  builder.link();
  return roots;
}

SceneCatalog::SceneCatalog(std::filesystem::path folder, const platform::Registry& registry,
                           const ResourceStore& resources)
    : folder_(std::move(folder)), registry_(registry), resources_(resources) {}

bool SceneCatalog::exists(std::string_view name) const {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return false;
  std::error_code error;
  return std::filesystem::is_regular_file(folder_ / (std::string(name) + ".json"), error);
}

std::vector<std::string> SceneCatalog::names() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::variant<std::shared_ptr<const SceneData>, std::string> SceneCatalog::load(
    std::string_view name) {
  if (auto found = checked_.find(name); found != checked_.end()) return found->second;
  if (!exists(name)) return "no scene named " + quote(std::string(name));
  std::filesystem::path file = folder_ / (std::string(name) + ".json");
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto result = checkScene(file, text.str(), registry_, resources_, folder_ / "prefabs");
  if (auto* message = std::get_if<std::string>(&result)) return *message;
  auto data = std::make_shared<const SceneData>(std::move(std::get<SceneData>(result)));
  checked_.emplace(std::string(name), data);
  return data;
}

std::variant<std::shared_ptr<const SceneData>, std::string> SceneCatalog::loadPrefab(
    std::string_view name) {
  if (auto found = prefabs_.find(name); found != prefabs_.end()) return found->second;
  json document{{"name", std::string(name)},
                {"objects", json::array({{{"prefab", std::string(name)}}})}};
  auto result = checkScene(folder_ / "prefabs" / (std::string(name) + ".json"), document.dump(),
                           registry_, resources_, folder_ / "prefabs");
  if (auto* message = std::get_if<std::string>(&result)) return *message;
  auto data = std::make_shared<const SceneData>(std::move(std::get<SceneData>(result)));
  prefabs_.emplace(std::string(name), data);
  return data;
}

}  // namespace engine
