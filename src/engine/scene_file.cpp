/*
 * Turns the JSON of a scene into live objects in two stages: checkScene refuses what breaks the
 * rules of the format, and buildScene then makes the objects and relies on those checks. In the
 * check, prefab entries are first replaced by their objects; then the Checker looks at the shape
 * of the objects and, once all paths are known, at the references between them. A refusal is
 * thrown as Refused and becomes a message in checkScene. The Builder too makes all objects before
 * linking them, since a reference may point to a later one. SceneCatalog reads the files and keeps
 * accepted scenes.
 */
#include "engine/scene_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "engine/file_text.h"
#include "engine/object.h"
#include "engine/scene_json.h"
#include "engine/scene_keys.h"
#include "engine/world.h"
#include "platform/format.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries a refusal from any depth of the checks up to checkScene, where it is caught. `path` is
// the object's path in the scene, or empty when the problem concerns the file as a whole.
struct Refused {
  std::string path;
  std::string problem;
};

// It does not return, so the code after a failed test may rely on what was tested: several callers
// dereference an iterator or a pointer right after it. Refused is no std::exception, so a call has
// to happen within the try block of checkScene.
[[noreturn]] void refuse(const std::string& path, std::string problem) {
  throw Refused{path, std::move(problem)};
}

// The member of an object, or an empty object: a stable reference, never a temporary.
const json& member(const json& owner, const char* key) {
  // The static object lets callers loop over the result, as in member(c, "fields").items(), with
  // nothing left dangling. A key that is present is returned whatever its type, so the type has to
  // be checked separately.
  static const json empty = json::object();
  return owner.contains(key) ? owner[key] : empty;
}

// The same for lists: a key left out reads as an empty list, and a loop over it runs zero times.
const json& items(const json& owner, const char* key) {
  static const json empty = json::array();
  return owner.contains(key) ? owner[key] : empty;
}

// JSON escaping keeps a name that holds quotes or line breaks on one line of the message.
std::string quote(const std::string& text) { return json(text).dump(); }
std::string quote(const json& value) { return value.dump(); }

// Far beyond what any screen shows, a size or a place would only make pictures of gigabytes and
// overflow the whole pixels they are drawn in; a scale past this would do the same to a size
// within it.
constexpr double farthest = 16384;
constexpr double largestScale = 64;
// A text longer than this is no label or page of a lesson, and would take seconds to lay out.
constexpr std::size_t longestText = 20000;

std::string shortest(double value) { return platform::formatShortest(static_cast<float>(value)); }

// The types of an object's components that are built on the shared frame `frame` and have its
// operation `operation`: those that a binding "Frame.Operation" to the object may mean.
std::vector<const platform::ComponentInfo*> frameCarriers(const platform::Registry& registry,
                                                          const json& object,
                                                          const std::string& frame,
                                                          const std::string& operation) {
  // Checker::bindingLinks and Builder::bindings both search through this function, so the
  // component that was checked is the one that gets bound. The carriers come in the order of the
  // object's "components". Malformed entries are passed over here; refusing them is the work of
  // formObject.
  std::vector<const platform::ComponentInfo*> carriers;
  if (!object.contains("components") || !object["components"].is_array()) return carriers;
  for (const json& c : object["components"]) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
    const platform::ComponentInfo* info = registry.find(c["type"].get<std::string>());
    if (info && info->frameOperation(frame, operation)) carriers.push_back(info);
  }
  return carriers;
}

// Refuses a key that the form does not list.
void keys(const json& value, const SceneForm& form, const std::string& path,
          const std::string& where) {
  if (!value.is_object()) refuse(path, where + " must be an object");
  for (auto& [key, _] : value.items())
    if (!form.find(key)) refuse(path, "unknown key " + quote(key) + " in " + where);
}

// Takes #RRGGBB or #RRGGBBAA, in either case. parseColor relies on this test: it cuts the text at
// fixed places, and stoi throws on a pair that does not start with a hexadecimal digit.
bool isColor(const json& v) {
  if (!v.is_string()) return false;
  std::string s = v.get<std::string>();
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  return s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

// Whether a value has the key's type; resource paths are checked by the caller.
bool fits(const json& v, const SceneKey& key) {
  // Looks at the JSON type and, for numbers and colours in a list, at how many there are. Whether
  // a number is in range is left to numbersFit, which runs after this and may then read the values
  // as numbers.
  switch (key.type) {
    case KeyType::Text: return v.is_string();
    case KeyType::Number: return v.is_number();
    case KeyType::Flag: return v.is_boolean();
    case KeyType::Choice:
      return v.is_string() && std::find(key.choices.begin(), key.choices.end(),
                                        v.get<std::string>()) != key.choices.end();
    case KeyType::Colour: return isColor(v);
    case KeyType::Numbers: {
      bool fine = v.is_array() && v.size() >= key.least && v.size() <= key.most;
      for (const json& n : v)
        if (!n.is_number()) fine = false;
      return fine;
    }
    case KeyType::Colours:
      return v.is_array() && v.size() >= key.least && v.size() <= key.most &&
             std::all_of(v.begin(), v.end(), isColor);
    case KeyType::List: return v.is_array();
    case KeyType::Table: return v.is_object();
    // A null is a valid picture value and means that there is none; Builder::image then leaves the
    // picture as it is.
    case KeyType::Picture: return v.is_null() || v.is_string();
    case KeyType::Sound: return v.is_string();
    case KeyType::Part:
    case KeyType::Argument: return true;  // checked by the form of the part, by the operation
  }
  return false;
}

// Whether the numbers of a value of the key's type fit what the builder keeps them in.
bool numbersFit(const json& v, const SceneKey& key) {
  if (key.type == KeyType::Number) return numberFits(v, key.number);
  if (key.type != KeyType::Numbers) return true;
  for (const json& n : v)
    if (!numberFits(n, key.number)) return false;
  return true;
}

// "#FF8000" gives 255, 128, 0 and the alpha 255 of a colour without one; "#FF800080" gives the
// same colour with alpha 128. The text must have passed isColor.
Color parseColor(const std::string& s) {
  auto byte = [&](size_t at) {
    return static_cast<std::uint8_t>(std::stoi(s.substr(at, 2), nullptr, 16));
  };
  return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : std::uint8_t{255}};
}

// The values of one form as the builder reads them: the file's, or the table's default where
// the file leaves a key out. A key whose default follows from others is read with has() first.
class Values {
 public:
  // Keeps a reference to the JSON, not a copy, so `owner` must outlive this object. A temporary
  // would not do; the results of member() and items() will.
  Values(const json& owner, std::string_view form) : owner_(owner), form_(sceneForm(form)) {}

  bool has(std::string_view key) const { return owner_.contains(form_.key(key).name); }
  const json& operator[](std::string_view key) const {
    // The key is looked up in the form before the file is asked, so it has to be one that the
    // table lists for this form.
    const SceneKey& k = form_.key(key);
    return owner_.contains(k.name) ? owner_[k.name] : k.fallback;
  }
  template <class T>
  T get(std::string_view key) const {
    return (*this)[key].template get<T>();
  }
  Color colour(std::string_view key) const { return parseColor(get<std::string>(key)); }
  platform::Vector2 vector2(std::string_view key) const {
    // Both numbers are read with no test of the length, so the value must have passed the check of
    // its form.
    const json& v = (*this)[key];
    return {v[0].get<float>(), v[1].get<float>()};
  }
  // A z left out takes the default's.
  platform::Vector3 vector3(std::string_view key) const {
    const json& v = (*this)[key];
    const json& fallback = form_.key(key).fallback;
    // With a default of [1, 1, 1], a written [3, 4] gives (3, 4, 1).
    return {v[0].get<float>(), v[1].get<float>(), (v.size() > 2 ? v[2] : fallback[2]).get<float>()};
  }

 private:
  const json& owner_;
  const SceneForm& form_;
};

// The structure pass and the link pass of the checks.
class Checker {
 public:
  // Holds on to the registry and the resources by reference, so both must outlive the checker. An
  // empty `isScene` turns the check of scene names off.
  Checker(const platform::Registry& registry, const ResourceStore& resources, SceneNames isScene)
      : registry_(registry), resources_(resources), isScene_(std::move(isScene)) {}

  // Has to run before links(), which reads the two maps filled here. They point into `objects`, so
  // that JSON may not be changed or moved until links() is done.
  void form(const json& objects) {
    if (!objects.is_array()) refuse("", "\"objects\" must be a list");
    formList(objects, "", 1);
  }

  void links() {
    // The map goes by path text and not by place in the file, so of several bad links the one with
    // the first path is reported.
    for (auto& [path, object] : byPath_) {
      if (object->contains("components")) {
        for (const json& c : (*object)["components"]) componentLinks(c, path);
      }
      for (auto [part, list] :
           {std::pair{"button", "onClick"}, std::pair{"button", "onRelease"},
            std::pair{"slider", "onValueChanged"}, std::pair{"toggle", "onValueChanged"}}) {
        if (!object->contains(part) || !(*object)[part].contains(list)) continue;
        // The part's name goes along because it decides whether a binding may leave out its
        // argument.
        for (const json& b : (*object)[part][list]) bindingLinks(b, path, part);
      }
    }
  }

 private:
  // Goes depth first, a parent before its children. byName_ therefore lists the paths of a shared
  // name in scene order, and componentLinks takes the front one as the object that a lookup by
  // name finds.
  void formList(const json& list, const std::string& parent, int level) {
    std::set<std::string> siblings;
    for (const json& object : list) {
      if (!object.is_object() || !object.contains("name") || !object["name"].is_string() ||
          object["name"].get<std::string>().empty())
        refuse(parent, "an object without a \"name\"");
      std::string name = object["name"];
      std::string path = parent.empty() ? name : parent + "/" + name;
      // With a slash allowed, an object named "a/b" and a child "b" of "a" would have the same
      // path.
      if (name.find('/') != std::string::npos) refuse(path, "a name may not hold \"/\"");
      if (!siblings.insert(name).second)
        refuse(path, "two objects with this path; sibling names must differ");
      formObject(object, path);
      byPath_[path] = &object;
      byName_[name].push_back(path);
      // An empty list is passed over before the depth is looked at, so an object at the deepest
      // level may still write one.
      if (!object.contains("children") || object["children"].empty()) continue;
      // Prefabs placed within each other can nest deeper than any one file does.
      if (level == maxObjectLevels)
        refuse(path, "objects nest more than " + std::to_string(maxObjectLevels) + " levels deep");
      formList(object["children"], path, level + 1);
    }
  }

  // The keys of one form of the table: none it does not list, each of its type.
  void form(const json& value, const SceneForm& form, const std::string& path,
            const std::string& where, const std::string& whose) {
    // Unknown keys are refused first. Each listed key that is present is then held to its type,
    // next to its range, and last, for pictures and sounds, to a file that exists. A key left out
    // passes, so a key that a part cannot do without needs a test in the caller.
    keys(value, form, path, where);
    for (const SceneKey& key : form.keys) {
      if (!value.contains(key.name)) continue;
      const json& v = value[key.name];
      if (!fits(v, key))
        refuse(path, whose + " " + quote(key.name) + " must be " + describeType(key));
      if (!numbersFit(v, key))
        refuse(path, whose + " " + quote(key.name) + " must be " + describeRange(key.number) +
                         ": " + quote(v));
      if (key.type == KeyType::Picture && v.is_string())
        picture(v, path, whose + " " + quote(key.name));
      if (key.type == KeyType::Sound && !resources_.hasClip(v.get<std::string>()))
        refuse(path, whose + " " + quote(key.name) + ": no sound at resource path " + quote(v));
    }
  }

  void picture(const json& v, const std::string& path, const std::string& what) {
    // The picture's size is read now, not just its presence, so that an unreadable picture is
    // refused with the scene and not met later while building. The store remembers the answer for
    // the next scene that shows it.
    auto file = resources_.spriteFile(v.get<std::string>());
    if (!file) refuse(path, what + ": no picture at resource path " + quote(v));
    auto size = resources_.sizeOf(*file);
    if (auto* problem = std::get_if<std::string>(&size)) refuse(path, what + ": " + *problem);
  }

  void part(const json& o, const char* name, const std::string& path) {
    form(o[name], sceneForm(name), path, name, name);
  }

  void formObject(const json& o, const std::string& path) {
    // This has to come first: it settles the types of the object's own keys, and the tests below
    // then read numbers and loop over lists without asking again. The parts pass here as any JSON
    // value and are held to their own forms further down.
    form(o, sceneForm("object"), path, "the object", "the object's");
    // Both ends are included, so a size of 0 passes. A position or a scale may be negative, a size
    // may not.
    bounded(o, "size", 0, farthest, path);
    bounded(o, "position", -farthest, farthest, path);
    bounded(o, "scale", -largestScale, largestScale, path);
    if (o.contains("classroom") &&
        !(o["classroom"].get<double>() >= 1 && o["classroom"].get<double>() <= 4))
      refuse(path, "\"classroom\" must be from 1 to 4: " + quote(o["classroom"]));
    if (o.contains("text")) formText(o["text"], path);
    if (o.contains("image")) part(o, "image", path);
    if (o.contains("button")) formControl(o["button"], path, "button", {"onClick", "onRelease"});
    if (o.contains("slider")) {
      formSlider(o["slider"], path);
      sliderChildren(o, path);
    }
    textsOver(o, path);
    if (o.contains("toggle")) formControl(o["toggle"], path, "toggle", {"onValueChanged"});
    if (o.contains("animator")) formAnimator(o["animator"], path);
    if (o.contains("particles")) formParticles(o["particles"], path);
    if (o.contains("audio")) part(o, "audio", path);
    if (o.contains("graph")) formGraph(o["graph"], path);
    if (o.contains("components")) {
      // A type may stand only once on an object, because a binding names its component by target
      // object and type alone.
      std::set<std::string> seen;
      for (const json& c : o["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          refuse(path, "a component without a \"type\"");
        std::string name = c["type"];
        form(c, sceneForm("component"), path, "component " + quote(name),
             "component " + quote(name) + "'s");
        if (!registry_.find(name)) refuse(path, "unknown component " + quote(name));
        if (!seen.insert(name).second) refuse(path, "component " + quote(name) + " given twice");
      }
    }
  }

  // Each number of a list key between `least` and `most`.
  void bounded(const json& o, const char* key, double least, double most, const std::string& path) {
    // A key left out keeps its default and needs no test. Each number is judged alone: with the
    // limit 16384, [0, 20000] is refused for its second number.
    if (!o.contains(key)) return;
    for (const json& number : o[key]) {
      double value = number.get<double>();
      if (value < least || value > most)
        refuse(path, std::string("\"") + key + "\" must be from " + shortest(least) + " to " +
                         shortest(most) + ": " + quote(number));
    }
  }

  void formText(const json& t, const std::string& path) {
    form(t, sceneForm("text"), path, "text", "text");
    // The length is counted in bytes, as the message says, so a letter such as é counts as two in
    // UTF-8.
    if (t.contains("value") && t["value"].is_string() &&
        t["value"].get<std::string>().size() > longestText)
      refuse(path, "text \"value\" must be at most " + std::to_string(longestText) + " bytes");
    if (t.contains("size") && !(t["size"].get<double>() > 0))
      refuse(path, "text \"size\" must be above 0");
    // Far larger than any screen, a size would only overflow the whole pixels it is drawn in.
    if (t.contains("size") && t["size"].get<double>() > 10000)
      refuse(path, "text \"size\" must be at most 10000: " + quote(t["size"]));
    if (t.contains("tab") && !(t["tab"].get<double>() >= 1))
      refuse(path, "text \"tab\" must be 1 or more");
  }

  void formControl(const json& c, const std::string& path, const std::string& part,
                   std::initializer_list<const char*> lists) {
    // Settles the shape of the bindings only. Whether the target exists and has the operation
    // waits for bindingLinks, because the target may stand later in the file.
    form(c, sceneForm(part), path, part, part);
    for (const char* list : lists) {
      if (!c.contains(list)) continue;
      for (const json& b : c[list]) {
        keys(b, sceneForm("binding"), path, part + " binding");
        if (!b.contains("target") || !b["target"].is_string() || !b.contains("call") ||
            !b["call"].is_string())
          refuse(path, part + " binding needs a \"target\" object path and a \"call\"");
      }
    }
  }

  void formSlider(const json& s, const std::string& path) {
    formControl(s, path, "slider", {"onValueChanged"});
    // The values 0 and 1 are read for an end left out, so a slider with "min" 2 and no "max" is
    // refused. Equal ends pass.
    if (s.value("min", 0.0) > s.value("max", 1.0)) refuse(path, "slider \"min\" is above \"max\"");
  }

  void formAnimator(const json& a, const std::string& path) {
    form(a, sceneForm("animator"), path, "animator", "animator");
    // Filled from the whole list of states before the start state and the transitions are looked
    // at, so that these may name a state wherever it stands in the list.
    std::set<std::string> states;
    for (const json& s : items(a, "states")) {
      keys(s, sceneForm("animator state"), path, "animator state");
      if (!s.contains("name") || !s["name"].is_string())
        refuse(path, "animator state without a \"name\"");
      states.insert(s["name"].get<std::string>());
      form(s, sceneForm("animator state"), path, "animator state", "animator state");
      for (const json& k : items(s, "keys"))
        form(k, sceneForm("animator key"), path, "animator key", "animator key");
    }
    if (a.contains("state") && !states.contains(a["state"].get<std::string>()))
      refuse(path, "animator \"state\" names no state: " + quote(a["state"]));
    for (auto& [name, v] : member(a, "bools").items())
      if (!v.is_boolean()) refuse(path, "animator bool " + quote(name) + " must be true or false");
    // The limit keeps the value within the int that Builder::animator reads. A number written as
    // 2.0 is held as a floating-point number and is refused here.
    for (auto& [name, v] : member(a, "ints").items())
      if (!v.is_number_integer() || std::abs(v.get<double>()) > 1e9)
        refuse(path, "animator int " + quote(name) + " must be a whole number");
    for (const json& t : items(a, "transitions")) {
      keys(t, sceneForm("animator transition"), path, "animator transition");
      for (const char* end : {"from", "to"}) {
        if (!t.contains(end) || !t[end].is_string())
          refuse(path, std::string("animator transition needs \"") + end + "\"");
        std::string state = t[end];
        // "*" is let through as "from" only; "to" must name a state of this animator.
        if (!(state == "*" && std::string(end) == "from") && !states.contains(state))
          refuse(path, "animator transition names no state: " + quote(state));
      }
      form(t, sceneForm("animator transition"), path, "animator transition", "animator transition");
      for (auto& [name, v] : member(t, "when").items()) {
        // A test must have the type its parameter was declared with. The builder later takes the
        // kind from the test's value alone, so a mismatch has to be stopped here. A name declared
        // in both lists counts as a bool.
        bool isBool = member(a, "bools").contains(name);
        bool isInt = member(a, "ints").contains(name);
        if (!isBool && !isInt)
          refuse(path, "animator transition tests no parameter: " + quote(name));
        if (isBool ? !v.is_boolean() : !v.is_number_integer())
          refuse(path, "animator transition test of " + quote(name) + " has the wrong type");
      }
    }
  }

  // Marks lie over a sibling text: the one their "over" names, beside them.
  void textsOver(const json& o, const std::string& path) {
    // Runs on the parent, where the siblings are at hand, and before the children have had their
    // own check. A child of the wrong type can make value() throw a json::exception, which
    // checkScene turns into a message. An empty "over" names nothing and passes.
    for (const json& c : items(o, "children")) {
      if (!c.contains("text") || !c["text"].contains("over")) continue;
      std::string over = c["text"]["over"];
      if (over.empty()) continue;
      bool found = false;
      for (const json& sibling : items(o, "children"))
        found = found || (sibling.value("name", "") == over && sibling.contains("text"));
      if (!found)
        refuse(path + "/" + c.value("name", ""),
               "text \"over\" names no sibling text: " + quote(over));
    }
  }

  // The slider's handle and fill name children of its object.
  void sliderChildren(const json& o, const std::string& path) {
    if (!o.contains("slider")) return;
    for (const char* key : {"handle", "fill"}) {
      if (!o["slider"].contains(key)) continue;
      std::string child = o["slider"][key];
      bool found = false;
      // Only direct children count, since Builder::link looks for the two names among the object's
      // own children.
      for (const json& c : items(o, "children")) found = found || c.value("name", "") == child;
      if (!found)
        refuse(path, std::string("slider \"") + key + "\" names no child: " + quote(child));
    }
  }

  void formParticles(const json& p, const std::string& path) {
    form(p, sceneForm("particles"), path, "particles", "particles");
    // Both numbers are held to the limit, since a burst is given apart from the maximum. 300 and 0
    // are read for the ones left out.
    if (p.value("max", 300.0) > 5000 || p.value("burst", 0.0) > 5000)
      refuse(path, "particles: at most 5000 particles");
  }

  void formGraph(const json& g, const std::string& path) {
    form(g, sceneForm("graph"), path, "graph", "graph");
    // `above` makes the lower end exclusive: a thickness of 0 is refused, while a pointRadius of 0
    // passes. The upper end is included either way.
    auto within = [&](const char* key, double least, bool above, double most) {
      if (!g.contains(key)) return;
      double value = g[key].get<double>();
      bool low = above ? !(value > least) : !(value >= least);
      if (low || value > most)
        refuse(path, std::string("graph \"") + key + "\" must be " + (above ? "above " : "") +
                         platform::formatShortest(static_cast<float>(least)) +
                         (above ? " and at most " : " to ") +
                         platform::formatShortest(static_cast<float>(most)) + ": " + quote(g[key]));
    };
    within("thickness", 0, true, 100);
    within("pointRadius", 0, false, 100);
    within("fontSize", 0, true, 200);
    for (const char* axis : {"x", "y"}) {
      if (!g.contains(axis)) continue;
      std::string where = std::string("graph \"") + axis + "\"";
      form(g[axis], sceneForm("graph axis"), path, where, where);
      if (g[axis].contains("secondary"))
        form(g[axis]["secondary"], sceneForm("graph scale"), path, where + " \"secondary\"",
             where + " \"secondary\"");
    }
    std::size_t palette = g.contains("palette") ? g["palette"].size()
                                                : sceneForm("graph").key("palette").fallback.size();
    for (const json& s : items(g, "series")) {
      form(s, sceneForm("graph series"), path, "graph series", "graph series");
      // Colours are counted from 0, so a palette of six allows 0 to 5. A graph without a palette
      // of its own is measured against the default one.
      if (s.contains("colour") && s["colour"].get<double>() >= static_cast<double>(palette))
        refuse(path, "graph series \"colour\" " + quote(s["colour"]) + " is past the palette's " +
                         std::to_string(palette) + " colours");
      // Builder::graph reads the first two numbers of each point with no test, so a point that is
      // not exactly a pair has to be refused here.
      const json& points = items(s, "points");
      if (points.size() > 10000) refuse(path, "graph series: at most 10000 points");
      for (const json& p : points)
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
          refuse(path, "graph series \"points\" must be [x, y] pairs of numbers: " + quote(p));
    }
  }

  // Finds an object by its full path from the root, not by its bare name. The reference points
  // into the scene's JSON.
  const json& object(const std::string& reference, const std::string& path,
                     const std::string& what) {
    auto found = byPath_.find(reference);
    if (found == byPath_.end()) refuse(path, what + " refers to no object: " + quote(reference));
    return *found->second;
  }

  void componentLinks(const json& c, const std::string& path) {
    // The search cannot fail here: formObject has refused every component that the registry does
    // not know.
    const platform::ComponentInfo& info = *registry_.find(c["type"].get<std::string>());
    std::string where = info.name;
    for (auto& [name, value] : member(c, "fields").items()) {
      const platform::FieldInfo* field = info.field(name);
      if (!field) refuse(path, where + ": unknown field " + quote(name));
      if (!field->settable)
        refuse(path, where + ": field " + quote(name) + " is not set by the scene");
      std::string what = where + "." + name;
      // Builder::link picks the form of a field's input by the JSON type and asks the kind only to
      // tell an object path from a text. It relies on this switch having matched the value to the
      // kind.
      switch (field->kind) {
        case platform::FieldKind::Flag:
          if (!value.is_boolean()) refuse(path, what + " must be true or false");
          break;
        case platform::FieldKind::Integer:
          // A double holds such numbers exactly, so the edge is sharp: 2147483647 passes and
          // 2147483648 does not. The limit is the same on the negative side, so -2147483648 is
          // refused as well.
          if (!value.is_number_integer() || std::abs(value.get<double>()) > 2147483647.0)
            refuse(path, what + " must be a whole number");
          break;
        case platform::FieldKind::Number:
          if (!value.is_number()) refuse(path, what + " must be a number");
          if (!numberFits(value, NumberKind::Real))
            refuse(path,
                   what + " must be " + describeRange(NumberKind::Real) + ": " + quote(value));
          break;
        case platform::FieldKind::Text:
          if (!value.is_string()) refuse(path, what + " must be a text");
          break;
        case platform::FieldKind::Object:
        case platform::FieldKind::Part: {
          if (!value.is_string()) refuse(path, what + " must be an object path");
          // The target must exist for both kinds. For a part it must also have a key with the
          // part's name, so a field that wants a slider cannot be given an object without one.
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
    // A reference the scene leaves unset would be followed later and fail; refuse it now, unless
    // it has a default path, which is then held to what a path the scene gave would be.
    for (const platform::FieldInfo& field : info.fields) {
      bool reference =
          field.kind == platform::FieldKind::Object || field.kind == platform::FieldKind::Part;
      if (!reference || !field.settable || member(c, "fields").contains(field.name)) continue;
      if (field.defaultPath.empty())
        refuse(path, where + ": field " + quote(field.name) + " is not set");
      std::string what = where + "." + field.name + ", left out,";
      // The builder follows this path with at(), which throws on a path it does not have. A
      // default path must therefore exist in each scene that leaves the field out.
      auto target = byPath_.find(field.defaultPath);
      if (target == byPath_.end())
        refuse(path, what + " refers to no object at its default path " + quote(field.defaultPath));
      std::string part(platform::partName(field.part));
      if (field.kind == platform::FieldKind::Part && !target->second->contains(part))
        refuse(path, what + " refers to " + quote(field.defaultPath) +
                         ", its default path, which has no " + part);
    }
    for (const platform::Expectation& e : info.expects) {
      // An expectation goes by bare name, anywhere in the scene, unlike a field, which gives a
      // path. An optional object may be missing, but when it is there its parts are checked like
      // the others.
      auto found = byName_.find(e.object);
      if (found == byName_.end() && e.optional) continue;
      if (found == byName_.end())
        refuse(path,
               where + " expects an object named " + quote(e.object) + "; the scene has none");
      // The lookup takes the first object of the name in scene order: that one needs the parts,
      // whatever a later object of the same name has.
      const std::string& first = found->second.front();
      for (platform::PartKind part : e.parts)
        if (!byPath_[first]->contains(std::string(platform::partName(part))))
          refuse(first,
                 where + " expects this object to have a " + std::string(platform::partName(part)));
      if (e.sliderWithin) sliderRange(found->second, *e.sliderWithin, where);
    }
  }

  // Outside its range a lesson would divide by zero or show a negative volume or temperature.
  void sliderRange(const std::vector<std::string>& candidates, std::pair<float, float> within,
                   const std::string& where) {
    // Goes through all objects of the name, not just the first, and passes over those without a
    // slider. The limits themselves are excluded: with limits of 0 and 100, a slider that leaves
    // out "min" starts at 0 and is refused.
    for (const std::string& candidate : candidates) {
      const json& object = *byPath_[candidate];
      if (!object.contains("slider")) continue;
      const json& slider = object["slider"];
      double low = slider.value("min", 0.0), high = slider.value("max", 1.0);
      if (low <= within.first || high >= within.second)
        refuse(candidate, where + " needs this slider's range strictly between " +
                              platform::formatShortest(within.first) + " and " +
                              platform::formatShortest(within.second));
    }
  }

  void bindingLinks(const json& b, const std::string& path, const std::string& part) {
    std::string call = b["call"];
    auto dot = call.find('.');
    if (dot == std::string::npos)
      refuse(path, part + " binding " + quote(call) + " must read Component.Operation");
    // Split at the first dot, as Builder::bindings does it: "Pump.Start" gives "Pump" and "Start".
    // The two places must stay alike, or a call would be checked as one thing and built as
    // another.
    std::string type = call.substr(0, dot), operation = call.substr(dot + 1);
    const json& target =
        object(b["target"].get<std::string>(), path, part + " binding " + quote(call));
    const platform::ComponentInfo* info = registry_.find(type);
    // A component's own name comes first; a word that is none is taken as a frame. Exactly one
    // component of the target must then be built on that frame, for with two the call would be
    // ambiguous. `type` becomes that component's name, so the tests below serve both ways of
    // writing a call.
    if (!info) {
      auto carriers = frameCarriers(registry_, target, type, operation);
      if (carriers.empty())
        refuse(path, part + " binding " + quote(call) + ": no component is named " + type +
                         ", and no component of " + quote(b["target"]) + " is built on a frame " +
                         type + " with an operation " + operation);
      if (carriers.size() > 1)
        refuse(path, part + " binding " + quote(call) + ": " + quote(b["target"]) +
                         " has more than one component built on the frame " + type + ": " +
                         carriers[0]->name + " and " + carriers[1]->name);
      info = carriers.front();
      type = info->name;
    }
    bool carries = false;
    for (const json& c : items(target, "components")) carries = carries || c["type"] == type;
    if (!carries)
      refuse(path,
             part + " binding " + quote(call) + ": " + quote(b["target"]) + " has no " + type);
    const platform::OperationInfo* op = info->operation(operation);
    if (!op) refuse(path, part + " binding: unknown operation " + quote(call));
    using platform::ArgumentKind;
    bool has = b.contains("argument");
    // A number may be left out only in a slider's binding, and a flag only in a toggle's;
    // elsewhere the scene has to write the argument. An argument that is written must have the
    // operation's type in any case.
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
        if (has && !numberFits(b["argument"], NumberKind::Real))
          refuse(path, part + " binding " + quote(call) + " needs " +
                           describeRange(NumberKind::Real) +
                           " as its argument: " + quote(b["argument"]));
        break;
      case ArgumentKind::Flag:
        if (has ? !b["argument"].is_boolean() : part != "toggle")
          refuse(path, part + " binding " + quote(call) + " needs a true or false argument");
        break;
    }
    // Comes after the switch, which has by then settled that a text operation has its argument.
    // With an empty isScene_ the name goes unchecked.
    if (isScene_ && op->namesScene && !isScene_(b["argument"].get<std::string>()))
      refuse(path, part + " binding " + quote(call) + ": no scene named " + quote(b["argument"]));
  }

  const platform::Registry& registry_;
  const ResourceStore& resources_;
  SceneNames isScene_;
  // The objects by full path. The pointers lead into the JSON handed to form() and own nothing.
  std::map<std::string, const json*> byPath_;
  // The paths of the objects that share a name, in scene order; each list holds at least one.
  std::map<std::string, std::vector<std::string>> byName_;
};

// ---- building ----

struct Builder {
  // Works on a scene that checkScene has accepted: it indexes, dereferences and calls at() without
  // testing. Object() has to run for every root before link(), which follows references through
  // the maps that object() fills.
  World& world;
  const SceneData& scene;
  // Raw pointers; the tree of unique_ptrs that object() returns owns the objects.
  std::map<std::string, Object*> byPath;
  // In scene order, a parent before its children. link() goes through it in this order, so
  // components are created in scene order too.
  std::vector<std::pair<Object*, const json*>> built;
  std::map<std::string, const json*> sources;  // the checked object by path

  // Makes one object and then, through itself, its children. Each child is handed to its parent,
  // and a root to buildScene. The id is drawn before the children are made, so ids are given out
  // in scene order.
  std::unique_ptr<Object> object(const json& o, const std::string& parent) {
    std::string name = o["name"];
    std::string path = parent.empty() ? name : parent + "/" + name;
    auto made = std::make_unique<Object>(world, world.nextObjectId(), name);
    Object& object = *made;
    Values v(o, "object");
    object.setTag(v.get<std::string>("tag"));
    object.setActiveFlag(v.get<bool>("active"));
    object.setLocalPosition(v.vector3("position"));
    object.setLocalScale(v.vector3("scale"));
    object.size = v.vector2("size");
    object.focusRank = v.get<int>("focus");
    object.escapeRank = v.get<int>("escape");
    object.keyboardStop = v.get<bool>("keyboard");
    object.classroomZoom = v.get<float>("classroom");
    // Comes after the size is set, because particles() copies the owner's size when "fit" is on.
    parts(object, o);
    byPath[path] = &object;
    sources[path] = &o;
    built.emplace_back(&object, &o);
    for (const json& child : items(o, "children")) object.addChild(this->object(child, path));
    return made;
  }

  void parts(Object& object, const json& o) {
    if (o.contains("text")) text(object.addText(), Values(o["text"], "text"));
    if (o.contains("image")) image(object.addImage(), Values(o["image"], "image"));
    if (o.contains("button"))
      object.addButton().isInteractable = Values(o["button"], "button").get<bool>("interactable");
    if (o.contains("slider")) slider(object.addSlider(), Values(o["slider"], "slider"));
    if (o.contains("toggle")) {
      TogglePart& t = object.addToggle();
      Values v(o["toggle"], "toggle");
      t.on = v.get<bool>("on");
      t.isInteractable = v.get<bool>("interactable");
    }
    if (o.contains("animator")) animator(object.addAnimator(), o["animator"]);
    // Each particle part takes one number from the world as its seed. The order in which objects
    // are built thus decides which part gets which number, and another draw in between would shift
    // those that follow.
    if (o.contains("particles"))
      particles(object.addParticles(static_cast<std::uint32_t>(world.randomRange(0, 1 << 30))),
                Values(o["particles"], "particles"));
    if (o.contains("audio")) audio(object.addAudio(), Values(o["audio"], "audio"));
    if (o.contains("graph")) graph(object.addGraph(), o["graph"]);
  }

  void graph(GraphPart& part, const json& g) {
    Values v(g, "graph");
    GraphLook& look = part.look;
    // Emptied first, so that the colours read replace the ones already there. Appended to them,
    // they would be reached by the wrong index.
    look.palette.clear();
    for (const json& colour : v["palette"])
      look.palette.push_back(parseColor(colour.get<std::string>()));
    look.background = v.colour("background");
    look.axis = v.colour("axisColor");
    look.grid = v.colour("gridColor");
    look.text = v.colour("textColor");
    look.thickness = v.get<float>("thickness");
    look.pointRadius = v.get<float>("pointRadius");
    look.fontSize = v.get<float>("fontSize");
    look.legendRows = v.get<int>("legendRows");
    // For an axis left out, member() gives an empty object, and title and range come from the
    // table's defaults. The secondary scale stays unset unless the scene gives one.
    auto axis = [&](const char* key) {
      Values a(member(g, key), "graph axis");
      platform::GraphAxis made{a.get<std::string>("title"), a.get<double>("from"),
                               a.get<double>("to"), std::nullopt};
      if (a.has("secondary")) {
        Values scale(a["secondary"], "graph scale");
        made.secondary = {scale.get<std::string>("title"), scale.get<double>("offset")};
      }
      return made;
    };
    part.setAxes(axis("x"), axis("y"));
    std::vector<platform::GraphSeries> series;
    for (const json& s : items(g, "series")) {
      Values sv(s, "graph series");
      platform::GraphSeries each;
      each.legend = sv.get<std::string>("legend");
      std::string stroke = sv.get<std::string>("stroke");
      each.stroke = stroke == "dashed"   ? platform::GraphStroke::Dashed
                    : stroke == "points" ? platform::GraphStroke::Points
                                         : platform::GraphStroke::Solid;
      each.colour = sv.get<int>("colour");
      for (const json& p : sv["points"])
        each.points.push_back({p[0].get<double>(), p[1].get<double>()});
      series.push_back(std::move(each));
    }
    part.setSeries(std::move(series));
  }

  void text(TextPart& t, const Values& v) {
    t.value = v.get<std::string>("value");
    std::string font = v.get<std::string>("font");
    // The form has already refused a choice it does not list, so the last branch of this and the
    // similar chains below needs no test of its own.
    t.font = font == "mono" ? Font::Mono : font == "sans-bold" ? Font::SansBold : Font::Sans;
    t.size = v.get<float>("size");
    t.color = v.colour("color");
    std::string align = v.get<std::string>("align"), valign = v.get<std::string>("valign");
    t.align = align == "center" ? Align::Center : align == "right" ? Align::End : Align::Start;
    t.verticalAlign = valign == "middle"   ? Align::Center
                      : valign == "bottom" ? Align::End
                                           : Align::Start;
    t.wrap = v.get<bool>("wrap");
    t.tabColumns = v.get<float>("tab");
    t.lineHeight = v.get<float>("lineHeight");
    t.lineSpacing = v.get<float>("lineSpacing");
    std::string marks = v.get<std::string>("marks");
    t.marks = marks == "strokes" ? Marks::Strokes : marks == "bars" ? Marks::Bars : Marks::None;
    if (v.has("over")) t.over = v.get<std::string>("over");
  }

  void image(ImagePart& i, const Values& v) {
    // A sprite left out or null leaves the picture untouched. The pointer belongs to the resource
    // store, which must outlive the part.
    if (v.has("sprite") && v["sprite"].is_string())
      i.picture = world.resources().sprite(v.get<std::string>("sprite"));
    i.color = v.colour("color");
    i.setFillAmount(v.get<float>("fill"));
    std::string method = v.get<std::string>("fillMethod");
    i.fillMethod = method == "horizontal" ? FillMethod::Horizontal
                   : method == "vertical" ? FillMethod::Vertical
                                          : FillMethod::None;
    i.fillFromEnd = v.get<std::string>("fillFrom") == "end";
    i.blocksInput = v.get<bool>("block");
    i.slice = v.get<float>("slice");
  }

  void slider(SliderPart& s, const Values& v) {
    s.minimum = v.get<float>("min");
    s.maximum = v.get<float>("max");
    s.wholeNumbers = v.get<bool>("whole");
    s.vertical = v.get<std::string>("direction") == "vertical";
    s.isInteractable = v.get<bool>("interactable");
    s.current = s.minimum;
    // The range and the whole-number setting are filled in by now, so the starting value is held
    // to what the scene gave. Without a "value" the slider starts at its minimum.
    s.current = s.constrain(v.has("value") ? v.get<float>("value") : s.minimum);
  }

  void animator(AnimatorPart& a, const json& j) {
    for (const json& s : items(j, "states")) {
      Values sv(s, "animator state");
      AnimationState state;
      // Read straight from the JSON with no default, as are "from" and "to" below: formAnimator
      // has refused a state or a transition without them.
      state.name = s["name"];
      state.length = sv.get<float>("length");
      state.loop = sv.get<bool>("loop");
      for (const json& k : items(s, "keys")) {
        Values kv(k, "animator key");
        PoseKey key;
        key.time = kv.get<float>("time");
        key.pose.offset = kv.vector2("offset");
        key.pose.scale = kv.get<float>("scale");
        key.pose.rotation = kv.get<float>("rotation");
        key.pose.alpha = kv.get<float>("alpha");
        state.keys.push_back(key);
      }
      a.states.push_back(std::move(state));
    }
    for (auto& [name, v] : member(j, "bools").items()) a.bools[name] = v.get<bool>();
    for (auto& [name, v] : member(j, "ints").items()) a.ints[name] = v.get<int>();
    for (const json& t : items(j, "transitions")) {
      Values tv(t, "animator transition");
      Transition transition;
      transition.from = t["from"];
      transition.to = t["to"];
      transition.duration = tv.get<float>("duration");
      transition.afterEnd = tv.get<bool>("afterEnd");
      for (auto& [name, v] : member(t, "when").items()) {
        Condition c;
        c.parameter = name;
        // The JSON type tells the kind of the test; formAnimator has matched it with the declared
        // parameter.
        c.isBool = v.is_boolean();
        if (c.isBool)
          c.boolValue = v.get<bool>();
        else
          c.intValue = v.get<int>();
        transition.when.push_back(c);
      }
      a.transitions.push_back(std::move(transition));
    }
    // Starts in the named state, else in the first of the list, else with an empty name. The
    // states must have been filled in before this.
    a.current = j.value("state", a.states.empty() ? std::string() : a.states.front().name);
  }

  void particles(ParticlePart& p, const Values& v) {
    p.rate = v.get<float>("rate");
    p.speed = v.get<float>("speed");
    p.burst = v.get<int>("burst");
    p.maximum = v.get<int>("max");
    p.lifetime = v.get<float>("lifetime");
    p.startSpeed = v.get<float>("startSpeed");
    p.area = v.vector2("area");
    p.direction = v.vector2("direction");
    p.spread = v.get<float>("spread");
    p.gravity = v.vector2("gravity");
    p.contained = v.get<bool>("contained");
    p.fitToObject = v.get<bool>("fit");
    p.outlined = v.get<bool>("outline");
    // With "fit" on, the object's size replaces the area, even one that the scene wrote.
    if (p.fitToObject) p.area = p.owner().size;
    p.size = v.get<float>("size");
    p.color = v.colour("color");
    // Left out, the end colour is the start colour with alpha 0, so a particle in "#FF0000" fades
    // to a clear red and not to black. The start colour has to be set first.
    p.endColor =
        v.has("endColor") ? v.colour("endColor") : Color{p.color.r, p.color.g, p.color.b, 0};
    // Called last, when the settings above are all in place.
    p.restart();
  }

  void audio(AudioPart& a, const Values& v) {
    if (v.has("clip")) a.current = world.resources().clip(v.get<std::string>("clip"));
    a.loop = v.get<bool>("loop");
    a.setVolume(v.get<float>("volume"));
    a.playOnAwake = v.get<bool>("playOnAwake");
  }

  // Called from link() and not while the parts are made, because a target may be built after the
  // control that calls it. byPath and sources have to be complete by then.
  std::vector<Binding> bindings(const json& list) {
    std::vector<Binding> result;
    for (const json& b : list) {
      std::string call = b["call"], target = b["target"];
      std::string type = call.substr(0, call.find('.'));
      std::string operation = call.substr(call.find('.') + 1);
      const platform::ComponentInfo* info = world.registry().find(type);
      // Taking the first is enough: bindingLinks has refused a call with no carrier or with more
      // than one.
      if (!info) info = frameCarriers(world.registry(), *sources.at(target), type, operation)[0];
      Binding binding;
      binding.component = info->name;
      binding.target = byPath.at(target)->id();
      binding.operation = info->operation(operation);
      // Names the component itself even when the scene wrote a frame. With an argument of 2 the
      // text ends in "(2)", and a text argument appears in quotes.
      binding.description = info->name + "." + operation;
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

  // The second pass: bindings, slider children and component fields refer to other objects, which
  // all exist by now.
  void link() {
    for (auto& [object, o] : built) {
      if (o->contains("button")) {
        object->buttonPart()->onClick = bindings(items((*o)["button"], "onClick"));
        object->buttonPart()->onRelease = bindings(items((*o)["button"], "onRelease"));
      }
      if (o->contains("slider")) {
        SliderPart& s = *object->sliderPart();
        s.onValueChanged = bindings(items((*o)["slider"], "onValueChanged"));
        for (const auto& child : object->children()) {
          // A handle left out reads as "", which matches no child, since formList refuses empty
          // names.
          if (child->name() == (*o)["slider"].value("handle", "")) s.handle = child.get();
          if (child->name() == (*o)["slider"].value("fill", "")) s.fillObject = child.get();
        }
        if (s.fillObject) {
          // The lower end of the fill along the slider: its centre less half its length, so a
          // centre of 50 and a length of 20 give 40. It is taken from the scene's layout, before
          // arrange() is called.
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
        // Components are made in scene order, so those of a later object are not there yet. A
        // field set below can already point to such an object, but its component list is still to
        // be filled.
        slot.component->attach(*object, world);
        for (auto& [name, value] : member(c, "fields").items()) {
          const platform::FieldInfo& field = *info->field(name);
          platform::FieldInput input;
          // Whole numbers go in as double, like the others. A string is an object path for the
          // kinds Object and Part, where it becomes the object's pointer, and a plain text for the
          // rest.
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
        // Fills the references that the scene left out, under the same conditions as in
        // componentLinks, which has made sure that the default path leads to an object.
        for (const platform::FieldInfo& field : info->fields)
          if (field.settable && !field.defaultPath.empty() &&
              !member(c, "fields").contains(field.name))
            field.set(*slot.component,
                      static_cast<platform::SceneObject*>(byPath.at(field.defaultPath)));
        object->components().push_back(std::move(slot));
      }
    }
  }
};

// Whether a value stands for a prefab parameter: {"parameter": NAME} and nothing else.
bool isParameter(const json& value) {
  // An object that has "parameter" beside other keys is an ordinary value and stays as written.
  return value.is_object() && value.size() == 1 && value.contains("parameter");
}

// Replaces each {"parameter": NAME} within a prefab's value by the entry's value or the declared
// default. What replaces it is taken as it is: an entry's value is not searched for parameters.
void substitute(json& value, const json& declared, const json& given, const std::string& where,
                const std::string& prefab) {
  // A whole value is exchanged, whatever its type: with "label" given as "Start", a text value of
  // {"parameter": "label"} becomes "Start". A parameter's name inside a longer text is left alone.
  if (isParameter(value)) {
    if (!value["parameter"].is_string())
      refuse(where, "prefab " + prefab + ": \"parameter\" must name a parameter with a text");
    std::string name = value["parameter"];
    if (!declared.contains(name))
      refuse(where, "prefab " + prefab + " uses the parameter " + quote(name) +
                        ", which it does not declare");
    value = given.contains(name) ? given[name] : declared[name];
    return;
  }
  // Walks lists and objects alike, entries for further prefabs included. Those take their values
  // from this prefab's parameters before they are placed themselves.
  if (value.is_structured())
    for (json& inner : value) substitute(inner, declared, given, where, prefab);
}

// The JSON of prefabs/NAME.json; what keeps it from being read is refused at the entry's place,
// with the prefab's file.
json readPrefab(const std::filesystem::path& folder, const std::string& name,
                const std::string& where) {
  // A prefab's name is a bare file name. An empty one, one with a slash or one with ".." gets the
  // same answer as a prefab that is not there, and so does any name when the folder is empty.
  bool safe =
      !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
  std::filesystem::path file = folder / (name + ".json");
  std::error_code error;
  if (!safe || folder.empty() || !std::filesystem::exists(file, error))
    refuse(where, "no prefab named " + quote(name));
  std::string prefab = "prefab " + quote(name) + " at " + file.string();
  auto text = readText(file);
  if (auto* unreadable = std::get_if<Unreadable>(&text))
    refuse(where, prefab + " cannot be read: " + unreadable->cause);
  auto parsed = parseSceneJson(std::get<std::string>(text), JsonRoot::Prefab);
  if (auto* refusal = std::get_if<JsonRefusal>(&parsed)) {
    // The two messages differ in what they can point to: a syntax problem concerns the whole
    // prefab, while another refusal may carry a path inside it, which goes before the problem.
    if (refusal->syntax) refuse(where, prefab + " is not valid JSON: " + refusal->problem);
    refuse(where,
           prefab + ": " + (refusal->path.empty() ? "" : refusal->path + ": ") + refusal->problem);
  }
  return std::move(std::get<json>(parsed));
}

// The objects that a prefab entry stands for, parameters put in, prefabs inside them not yet
// placed.
json placePrefab(const json& entry, const std::filesystem::path& folder, const std::string& where,
                 int depth) {
  keys(entry, sceneForm("prefab entry"), where, "the prefab entry");
  if (!entry["prefab"].is_string()) refuse(where, "\"prefab\" must be a text");
  std::string name = entry["prefab"];
  // Also ends a prefab that places itself. Depths 0 to 8 are placed, nine prefabs within each
  // other, and the next one is refused.
  if (depth > 8) refuse(where, "prefabs nest too deep at " + quote(name));
  json prefab = readPrefab(folder, name, where);
  if (!prefab.is_object()) refuse(where, "prefab " + quote(name) + " must hold one object");
  const json& given = member(entry, "parameters");
  if (!given.is_object()) refuse(where, "the prefab entry's \"parameters\" must be an object");
  json objects = json::array();
  json declared = json::object();
  // A prefab file has one of two shapes: "objects" with optional "parameters", or a single bare
  // object. The bare object declares no parameters, so an entry that gives it any is refused
  // below.
  if (prefab.contains("objects")) {
    keys(prefab, sceneForm("prefab file"), where, "prefab " + quote(name));
    objects = prefab["objects"];
    declared = member(prefab, "parameters");
    if (!objects.is_array() || objects.empty())
      refuse(where, "prefab " + quote(name) + ": \"objects\" must be a list of objects");
    if (!declared.is_object())
      refuse(where, "prefab " + quote(name) + ": \"parameters\" must be an object");
  } else {
    objects.push_back(std::move(prefab));
  }
  for (auto& [parameter, _] : given.items())
    if (!declared.contains(parameter))
      refuse(where, "prefab " + quote(name) + " has no parameter " + quote(parameter));
  // A null default marks a parameter that the entry must give. Only its presence is tested, so an
  // entry may give null itself.
  for (auto& [parameter, fallback] : declared.items())
    if (fallback.is_null() && !given.contains(parameter))
      refuse(where, "prefab " + quote(name) + " needs the parameter " + quote(parameter));
  substitute(objects, declared, given, where, quote(name));
  // Comes after the substitution, so the entry's own position or active flag replaces the prefab's
  // and is not searched for parameters. With several objects it would be unclear which one is
  // meant.
  for (const char* key : {"position", "active"}) {
    if (!entry.contains(key)) continue;
    if (objects.size() != 1)
      refuse(where, "prefab " + quote(name) + " holds " + std::to_string(objects.size()) +
                        " objects; \"" + key + "\" places a prefab of one object only");
    // An element that is no object is left as it is; formList refuses it afterwards.
    if (objects[0].is_object()) objects[0][key] = entry[key];
  }
  return objects;
}

// Replaces each prefab entry of a list of objects by the prefab's objects, all the way down.
void expandPrefabs(json& list, const std::filesystem::path& folder, const std::string& parent,
                   int depth) {
  // Left for the checks that follow, which refuse a value that is no list with the right message.
  if (!list.is_array()) return;
  json expanded = json::array();
  for (json& entry : list) {
    if (entry.is_object() && entry.contains("prefab")) {
      // The placed objects are expanded themselves before they join the list. The depth grows here
      // only: children of an ordinary object keep the depth of their parent, as nesting objects is
      // not nesting prefabs.
      json placed = placePrefab(entry, folder, parent, depth);
      expandPrefabs(placed, folder, parent, depth + 1);
      for (json& object : placed) expanded.push_back(std::move(object));
      continue;
    }
    if (entry.is_object() && entry.contains("children") && entry.contains("name") &&
        entry["name"].is_string()) {
      std::string name = entry["name"];
      expandPrefabs(entry["children"], folder, parent.empty() ? name : parent + "/" + name, depth);
    }
    expanded.push_back(std::move(entry));
  }
  // The result is built apart because one entry may turn into several objects. They stand where
  // the entry stood, so the order of the siblings is kept.
  list = std::move(expanded);
}

// The scenes of the folder that holds `file`, or nothing when it holds none: a file checked
// away from the app's folder has no scenes to hold its scene names against.
SceneNames scenesBeside(const std::filesystem::path& file) {
  std::set<std::string, std::less<>> names;
  std::error_code error;
  // A file given by its bare name has an empty parent path, which "." stands for. A folder that
  // cannot be opened yields no entries and so counts as one without scenes.
  std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
  if (names.empty()) return {};
  return [names = std::move(names)](std::string_view name) { return names.contains(name); };
}

}  // namespace

// The steps build on each other: the document's own keys, then the prefabs, then the shape of the
// objects, then their links. The first problem ends the check, so a message tells of one problem,
// led by the file and, where there is one, the object's path.
std::variant<SceneData, std::string> checkScene(const std::filesystem::path& file,
                                                const std::string& text,
                                                const platform::Registry& registry,
                                                const ResourceStore& resources,
                                                const std::filesystem::path& prefabs,
                                                const SceneNames& isScene) {
  std::string where = file.string();
  auto parsed = parseSceneJson(text, JsonRoot::Scene);
  if (auto* refusal = std::get_if<JsonRefusal>(&parsed)) {
    if (refusal->syntax) return where + ": not a valid scene file: " + refusal->problem;
    return where + ": " + (refusal->path.empty() ? "" : refusal->path + ": ") + refusal->problem;
  }
  json& document = std::get<json>(parsed);
  try {
    if (!document.is_object()) refuse("", "the file must hold one object");
    keys(document, sceneForm("scene"), "", "the scene");
    if (!document.contains("name") || !document["name"].is_string())
      refuse("", "the scene needs a \"name\"");
    // A file plants.json must hold the name "plants". The catalog looks scenes up by file name, so
    // the two may not drift apart.
    if (file.stem() != document["name"].get<std::string>())
      refuse("", "the scene's name " + quote(document["name"]) + " differs from its file name");
    if (!document.contains("objects")) refuse("", "the scene needs \"objects\"");
    // The checker knows nothing of prefab entries. Paths, sibling names and nesting are judged as
    // they are once the prefabs are in place.
    expandPrefabs(document["objects"], prefabs, "", 0);
    Checker checker(registry, resources, isScene ? isScene : scenesBeside(file));
    checker.form(document["objects"]);
    checker.links();
  } catch (const Refused& refused) {
    return where + ": " + (refused.path.empty() ? "" : refused.path + ": ") + refused.problem;
  } catch (const json::exception& error) {
    // Catches what the JSON library throws when a value is read as a type it does not have.
    return where + ": not a valid scene file: " + error.what();
  }
  // The objects are moved out after the checker is gone; until then its maps point into them.
  return SceneData{document["name"], file, std::move(document["objects"])};
}

// The scene must come from checkScene. The caller owns the returned roots, and each root owns its
// children.
std::vector<std::unique_ptr<Object>> buildScene(const SceneData& scene, World& world) {
  Builder builder{world, scene, {}, {}, {}};
  std::vector<std::unique_ptr<Object>> roots;
  // Every root has to be built before link(), as a binding in the first may name an object of the
  // last.
  for (const json& o : scene.objects) roots.push_back(builder.object(o, ""));
  builder.link();
  // Handing out the vector moves the pointers and not the objects, so the links between the
  // objects stay good.
  return roots;
}

// The registry and the resources are kept by reference and must outlive the catalog.
SceneCatalog::SceneCatalog(std::filesystem::path folder, const platform::Registry& registry,
                           const ResourceStore& resources)
    : folder_(std::move(folder)), registry_(registry), resources_(resources) {}

bool SceneCatalog::exists(std::string_view name) const {
  if (name.empty() || name.find('/') != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return false;
  // A folder or a file that cannot be read is still the scene of its name: loading it says why.
  std::error_code error;
  return std::filesystem::exists(folder_ / (std::string(name) + ".json"), error);
}

std::vector<std::string> SceneCatalog::names() const {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // A folder lists its files in no fixed order. Sorted, the names and the refusals of loadAll come
  // out the same way each time.
  std::sort(names.begin(), names.end());
  return names;
}

std::variant<std::shared_ptr<const SceneData>, std::string> SceneCatalog::check(
    std::string_view name) const {
  // Reads the file afresh and neither asks nor fills the cache, so loadAll can call it from
  // several threads at once.
  if (!exists(name)) {
    return "no scene named " + quote(std::string(name));
  }
  std::filesystem::path file = folder_ / (std::string(name) + ".json");
  auto text = readText(file);
  if (auto* unreadable = std::get_if<Unreadable>(&text))
    return file.string() + ": cannot be read: " + unreadable->cause;
  auto result =
      checkScene(file, std::get<std::string>(text), registry_, resources_, folder_ / "prefabs",
                 [this](std::string_view scene) { return exists(scene); });
  if (auto* message = std::get_if<std::string>(&result)) return *message;
  return std::make_shared<const SceneData>(std::move(std::get<SceneData>(result)));
}

std::variant<std::shared_ptr<const SceneData>, std::string> SceneCatalog::load(
    std::string_view name) {
  // Only accepted scenes are kept. A refused one is read again on the next call, so a corrected
  // file can be loaded without a restart, while a change to a kept scene is not noticed here.
  if (auto found = checked_.find(name); found != checked_.end()) return found->second;
  auto result = check(name);
  if (auto* data = std::get_if<std::shared_ptr<const SceneData>>(&result))
    checked_.emplace(std::string(name), *data);
  return result;
}

std::vector<std::string> SceneCatalog::loadAll() {
  std::vector<std::string> all = names();
  // One slot for each name, made before the threads start. A thread writes only to the slots whose
  // index it has drawn, so the results need no lock.
  std::vector<std::variant<std::shared_ptr<const SceneData>, std::string>> results(all.size());
  auto checkFrom = [&](std::atomic<std::size_t>& next) {
    // The atomic increment gives each index to one thread. A thread stops when the index it draws
    // lies past the end.
    for (std::size_t i; (i = next++) < all.size();) results[i] = check(all[i]);
  };
  std::atomic<std::size_t> next{0};
#ifdef __EMSCRIPTEN__
  checkFrom(next);  // the page has no threads
#else
  {
    // A jthread joins when it is destroyed, so at the end of this block all results are in and may
    // be read.
    std::vector<std::jthread> helpers;
    // hardware_concurrency may return 0, which counts as 1. The calling thread works too: with
    // four wanted, three helpers start, and for two scenes just one.
    unsigned wanted = std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency()));
    for (unsigned k = 1; k < wanted && k < all.size(); ++k)
      helpers.emplace_back([&] { checkFrom(next); });
    checkFrom(next);
  }
#endif
  std::vector<std::string> refused;
  // Back on one thread, since checked_ has no lock. A scene kept earlier is replaced by the newly
  // read one, while holders of the old pointer keep theirs. The messages follow the order of the
  // names.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (auto* message = std::get_if<std::string>(&results[i]))
      refused.push_back(*message);
    else
      checked_.insert_or_assign(all[i], std::get<std::shared_ptr<const SceneData>>(results[i]));
  }
  return refused;
}

std::variant<std::shared_ptr<const SceneData>, std::string> SceneCatalog::loadPrefab(
    std::string_view name) {
  if (auto found = prefabs_.find(name); found != prefabs_.end()) return found->second;
  // Wraps the prefab in a scene with a single entry, so that it goes through the same expansion
  // and checks as any scene. The entry gives no parameters, so a prefab with a parameter that has
  // no default is refused.
  json document{{"name", std::string(name)},
                {"objects", json::array({{{"prefab", std::string(name)}}})}};
  // The path is that of the prefab's own file: messages then name it, and its stem equals the name
  // in the document, as checkScene demands.
  auto result = checkScene(folder_ / "prefabs" / (std::string(name) + ".json"), document.dump(),
                           registry_, resources_, folder_ / "prefabs",
                           [this](std::string_view scene) { return exists(scene); });
  if (auto* message = std::get_if<std::string>(&result)) return *message;
  auto data = std::make_shared<const SceneData>(std::move(std::get<SceneData>(result)));
  // Kept apart from the scenes, since a prefab and a scene may have the same name.
  prefabs_.emplace(std::string(name), data);
  return data;
}

}  // namespace engine
