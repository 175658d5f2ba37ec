#include "app/report.h"

#include <cmath>
#include <string>

#include "app/output.h"
#include "platform/format.h"

using nlohmann::ordered_json;

nlohmann::ordered_json number(float value) {
  if (!std::isfinite(value)) return platform::formatShortest(value);  // JSON has no NaN
  if (value == std::trunc(value) && std::abs(value) < 1e9f) return static_cast<long long>(value);
  return std::stod(platform::formatShortest(value));
}

Report::Report(engine::World& world, std::ostream& out) : world_(world), out_(out) {
  world_.addObserver(*this);
}

Report::~Report() { world_.removeObserver(*this); }

void Report::line(ordered_json object) {
  ordered_json framed;
  framed["frame"] = world_.frameCount();
  for (auto& [key, value] : object.items()) framed[key] = value;
  out_ << framed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!failure_) failure_ = flushed(out_);
}

void Report::ignored(const std::string& command, const std::string& name,
                     const std::string& reason) {
  line({{"event", "ignored"}, {"command", command}, {"name", name}, {"reason", reason}});
}

void Report::done(const std::string& word) { line({{"done", word}}); }

void Report::sceneLoaded(const std::string& name) { line({{"event", "scene"}, {"name", name}}); }
void Report::debugLog(const std::string& text) { line({{"event", "log"}, {"text", text}}); }
void Report::openUrl(const std::string& url) { line({{"event", "open-url"}, {"url", url}}); }
void Report::quit() { line({{"event", "quit"}}); }
void Report::error(const std::string& text) { line({{"event", "error"}, {"text", text}}); }

void Report::oneShot(const engine::AudioPart& channel, const platform::Clip& clip, float volume) {
  line({{"event", "sound"},
        {"channel", channel.owner().name()},
        {"clip", clip.path},
        {"volume", number(volume)}});
}

void Report::started(const engine::AudioPart& channel) {
  line({{"event", "play"},
        {"channel", channel.owner().name()},
        {"clip", channel.current ? channel.current->path : ""}});
}

void Report::stopped(const engine::AudioPart& channel) {
  line({{"event", "stop"}, {"channel", channel.owner().name()}});
}

void Report::speechStarted(const std::string& words) {
  line({{"event", "speak"}, {"text", words}});
}

// Speech stops as a channel does, under a name that no channel of the scenes has.
void Report::speechStopped() { line({{"event", "stop"}, {"channel", "Speech"}}); }

namespace {

ordered_json vector(platform::Vector3 v) { return {number(v.x), number(v.y), number(v.z)}; }

ordered_json bindings(const std::vector<engine::Binding>& list) {
  ordered_json result = ordered_json::array();
  for (const engine::Binding& b : list) result.push_back(b.description);
  return result;
}

ordered_json fieldValue(const platform::FieldValue& value) {
  return std::visit(
      [](const auto& v) -> ordered_json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<V, float>) {
          return number(v);
        } else if constexpr (std::is_same_v<V, const platform::SceneObject*>) {
          if (!v) return nullptr;
          return static_cast<const engine::Object*>(v)->path();
        } else if constexpr (std::is_same_v<V, platform::Vector2>) {
          return ordered_json{number(v.x), number(v.y)};
        } else if constexpr (std::is_same_v<V, std::vector<std::optional<std::string>>>) {
          ordered_json list = ordered_json::array();
          for (const auto& text : v)
            list.push_back(text ? ordered_json(*text) : ordered_json(nullptr));
          return list;
        } else {
          return v;
        }
      },
      value);
}

bool keptAcrossLoads(const engine::Object& object) {
  for (const engine::Object* o = &object; o; o = o->parent())
    if (o->persistent()) return true;
  return false;
}

ordered_json objectState(const engine::Object& o) {
  ordered_json s;
  s["path"] = o.path();
  s["name"] = o.name();
  s["tag"] = o.tag();
  s["active"] = o.activeSelf();
  s["visible"] = o.activeInHierarchy() && !o.destroyed();
  s["persistent"] = keptAcrossLoads(o);
  s["position"] = vector(o.localPosition());
  s["scale"] = vector(o.localScale());
  if (auto* t = o.textPart()) s["text"] = t->value;
  if (auto* b = o.buttonPart())
    s["button"] = {{"interactable", b->isInteractable}, {"bindings", bindings(b->onClick)}};
  if (auto* sl = o.sliderPart())
    s["slider"] = {{"value", number(sl->current)},
                   {"min", number(sl->minimum)},
                   {"max", number(sl->maximum)},
                   {"interactable", sl->isInteractable},
                   {"bindings", bindings(sl->onValueChanged)}};
  if (auto* t = o.togglePart())
    s["toggle"] = {{"on", t->on},
                   {"interactable", t->isInteractable},
                   {"bindings", bindings(t->onValueChanged)}};
  if (auto* i = o.imagePart())
    s["image"] = {{"sprite", i->picture ? ordered_json(i->picture->path) : ordered_json(nullptr)},
                  {"fill", number(i->fill)}};
  if (auto* a = o.animatorPart()) {
    ordered_json bools = ordered_json::object(), ints = ordered_json::object();
    for (auto& [name, v] : a->bools) bools[name] = v;
    for (auto& [name, v] : a->ints) ints[name] = v;
    s["animator"] = {{"state", a->current},
                     {"transition", a->isInTransition(0)},
                     {"bools", bools},
                     {"ints", ints}};
  }
  if (auto* p = o.particlePart())
    s["particles"] = {{"speed", number(p->speed)}, {"rate", number(p->rate)}};
  if (auto* a = o.audioPart())
    s["audio"] = {{"clip", a->current ? ordered_json(a->current->path) : ordered_json(nullptr)},
                  {"playing", a->playing},
                  {"volume", number(a->level)}};
  if (!o.components().empty()) {
    ordered_json components = ordered_json::object();
    for (const engine::ComponentSlot& slot : o.components()) {
      ordered_json fields = ordered_json::object();
      for (const platform::FieldInfo& field : slot.info->fields)
        fields[field.name] = fieldValue(field.get(*slot.component));
      components[slot.info->name] = fields;
    }
    s["components"] = components;
  }
  return s;
}

}  // namespace

nlohmann::ordered_json stateOf(const engine::World& world, const std::string& pending) {
  ordered_json objects = ordered_json::array();
  world.forEachObject([&](engine::Object& o) { objects.push_back(objectState(o)); });
  ordered_json state;
  state["scene"] = world.activeSceneName();
  state["pending"] = pending;
  state["time"] = number(world.time());
  const engine::Object* focused = world.keyboard().focused();
  state["focus"] = focused ? ordered_json(focused->path()) : ordered_json(nullptr);
  state["objects"] = objects;
  return state;
}
