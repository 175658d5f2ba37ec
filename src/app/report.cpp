/*
 * Writes what happens in the world as lines of JSON, and builds a snapshot of the whole world as
 * one JSON value. A Report signs up as an observer for as long as it lives, and its event methods
 * all end in line(), which adds the frame, writes and flushes. stateOf is separate: it writes
 * nothing, but walks the objects and the notebook and hands the result to its caller. Floats in
 * events and snapshot go through number(), so that both print them alike.
 */
#include "app/report.h"

#include <cmath>
#include <string>

#include "app/kept_notebook.h"
#include "app/output.h"
#include "engine/layout.h"
#include "lessons/lab_notebook.h"
#include "lessons/lesson_table.h"
#include "platform/format.h"

using nlohmann::ordered_json;

nlohmann::ordered_json number(float value) {
  if (!std::isfinite(value)) return platform::formatShortest(value);  // JSON has no NaN
  // Whole values print without a fraction, 3.0f as 3. The limit keeps the cast well inside the
  // range of long long.
  if (value == std::trunc(value) && std::abs(value) < 1e9f) return static_cast<long long>(value);
  // Widened straight to a double, 0.1f would print as 0.10000000149011612; by way of its shortest
  // text it becomes the double 0.1 and prints as 0.1.
  return std::stod(platform::formatShortest(value));
}

// The world calls this object from here on, so it must outlive the Report, whose destructor signs
// off again.
Report::Report(engine::World& world, std::ostream& out) : world_(world), out_(out) {
  world_.addObserver(*this);
}

Report::~Report() { world_.removeObserver(*this); }

void Report::line(ordered_json object) {
  // ordered_json keeps the order of insertion, which puts the frame first on the line. A "frame"
  // key in `object` would overwrite it.
  ordered_json framed;
  framed["frame"] = world_.frameCount();
  for (auto& [key, value] : object.items()) framed[key] = value;
  // The -1 keeps the object on one line, and `false` leaves letters beyond ASCII as they are. With
  // `replace`, bytes that are not valid UTF-8 come out as the replacement character; the default
  // handler would throw.
  out_ << framed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // The first failure is the one kept: once it is set, later lines are still sent to the stream
  // but no longer flushed or checked here.
  if (!failure_) failure_ = flushed(out_);
}

void Report::ignored(const std::string& command, const std::string& name,
                     const std::string& reason) {
  line({{"event", "ignored"}, {"command", command}, {"name", name}, {"reason", reason}});
}

// Carries "done" in place of "event", which lets a reader tell the two kinds of line apart.
void Report::done(const std::string& word) { line({{"done", word}}); }

void Report::sceneLoaded(const std::string& name) { line({{"event", "scene"}, {"name", name}}); }
void Report::debugLog(const std::string& text) { line({{"event", "log"}, {"text", text}}); }
void Report::openUrl(const std::string& url) { line({{"event", "open-url"}, {"url", url}}); }
void Report::quit() { line({{"event", "quit"}}); }
void Report::error(const std::string& text) { line({{"event", "error"}, {"text", text}}); }

void Report::saved(const platform::SaveOutcome& outcome) {
  if (outcome.saved())
    line({{"event", "saved"}, {"path", outcome.path}});
  else
    line({{"event", "save-failed"}, {"reason", outcome.problem}});
}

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

// What is read next is a reading of its own to the driver.
void Report::speechContinued(const std::string& words) { speechStarted(words); }

// Speech stops as a channel does, under a name that no channel of the scenes has.
void Report::speechStopped() { line({{"event", "stop"}, {"channel", "Speech"}}); }

namespace {

ordered_json vector(platform::Vector3 v) { return {number(v.x), number(v.y), number(v.z)}; }

ordered_json bindings(const std::vector<engine::Binding>& list) {
  ordered_json result = ordered_json::array();
  for (const engine::Binding& b : list) result.push_back(b.description);
  return result;
}

// Turns a component's field into JSON by the type it holds. A type without a branch of its own
// falls to the last one and must convert to JSON by itself, or this does not compile.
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
          // The cast is unchecked: it relies on the scene objects that fields point to being
          // engine objects.
          return static_cast<const engine::Object*>(v)->path();
        } else if constexpr (std::is_same_v<V, platform::Vector2>) {
          return ordered_json{number(v.x), number(v.y)};
        } else if constexpr (std::is_same_v<V, std::vector<std::optional<std::string>>>) {
          // A missing text becomes null and keeps its place, so positions in the list still match
          // the field's.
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

ordered_json axisState(const platform::GraphAxis& axis, const engine::Ticks& ticks,
                       const std::optional<engine::Ticks>& secondary) {
  ordered_json state{
      {"title", axis.title}, {"from", ticks.from}, {"to", ticks.to}, {"step", ticks.step}};
  // The key is left out when there is no secondary scale. Ticks passed here require that
  // `axis.secondary` is set, since it is read without a test.
  if (secondary)
    state["secondary"] = {{"title", axis.secondary->title},
                          {"offset", axis.secondary->offset},
                          {"from", secondary->from},
                          {"to", secondary->to},
                          {"step", secondary->step}};
  return state;
}

const char* strokeName(platform::GraphStroke stroke) {
  switch (stroke) {
    case platform::GraphStroke::Solid: return "solid";
    case platform::GraphStroke::Dashed: return "dashed";
    case platform::GraphStroke::Points: return "points";
  }
  return "";
}

// Geometry as a 1920×1080 drawable shows it: canvas pixels from the top-left corner, y down.
ordered_json graphState(const engine::Object& o, const engine::GraphPart& graph) {
  // The rectangle is measured from the canvas's centre with y up, the box from the top-left corner
  // with y down. On a 1920 by 1080 canvas, left -100 and top 50 become x = -100 + 960 = 860 and y
  // = 540 - 50 = 490; the height is top minus bottom, since top is the larger.
  engine::Rect rect = engine::rectOf(o);
  engine::PixelBox box{rect.left + engine::canvasWidth / 2, engine::canvasHeight / 2 - rect.top,
                       rect.right - rect.left, rect.top - rect.bottom};
  engine::GraphFrame frame(graph, box, std::abs(engine::placementOf(o).scale.y));
  const engine::PixelBox& plot = frame.plot();
  ordered_json series = ordered_json::array();
  for (const platform::GraphSeries& each : graph.shown) {
    ordered_json points = ordered_json::array();
    for (const platform::GraphPoint& point : each.points) {
      // A point that the frame gives no place for becomes null, so the list stays in step with the
      // series' own points.
      auto at = frame.map(point);
      points.push_back(at ? ordered_json{at->x, at->y} : ordered_json(nullptr));
    }
    series.push_back({{"legend", each.legend},
                      {"stroke", strokeName(each.stroke)},
                      {"colour", each.colour},
                      {"points", points}});
  }
  return {{"x", axisState(graph.x, graph.xTicks(), graph.xSecondary())},
          {"y", axisState(graph.y, graph.yTicks(), graph.ySecondary())},
          {"plot", {number(plot.x), number(plot.y), number(plot.w), number(plot.h)}},
          {"series", series}};
}

// An object counts as kept if it or an ancestor is persistent, so a child of a persistent object
// reports true without being marked itself.
bool keptAcrossLoads(const engine::Object& object) {
  for (const engine::Object* o = &object; o; o = o->parent())
    if (o->persistent()) return true;
  return false;
}

// The keys up to "scale" are there for every object; those of a part, such as "text" or "slider",
// only if the object has that part, so a missing key means a missing part.
ordered_json objectState(const engine::Object& o) {
  ordered_json s;
  s["path"] = o.path();
  s["name"] = o.name();
  s["tag"] = o.tag();
  s["active"] = o.activeSelf();
  // Unlike "active", the object's own switch, this also asks about its ancestors and whether it
  // has been destroyed.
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
    // Made as objects from the start, so that an animator without parameters prints {} and not
    // null.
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
  if (auto* g = o.graphPart()) s["graph"] = graphState(o, *g);
  if (!o.components().empty()) {
    ordered_json components = ordered_json::object();
    // Components are keyed by type name, and their fields come from the registered type
    // information, so a field shows up here once it is registered there.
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

// Every lesson's trials by its scene, each trial under the lesson's own field names.
ordered_json notebookState(const engine::World& world) {
  // Stays null when the holder or its component is not there; every lesson then still gets its
  // key, with an empty list.
  const LabNotebook* notebook = nullptr;
  if (const engine::Object* holder = world.lookup(notebookStore))
    notebook = dynamic_cast<const LabNotebook*>(holder->component("LabNotebook"));
  ordered_json lessonsState = ordered_json::object();
  // Goes by the lesson table and not by what the notebook holds, so the keys are the same in each
  // snapshot.
  for (const Lesson& lesson : lessons()) {
    ordered_json trials = ordered_json::array();
    if (notebook)
      for (const Trial& trial : notebook->trials(lesson.scene))
        trials.push_back(trialJson(lesson.law, trial));
    lessonsState[std::string(lesson.scene)] = trials;
  }
  return lessonsState;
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
  // Null says that nothing has the keyboard's focus.
  state["focus"] = focused ? ordered_json(focused->path()) : ordered_json(nullptr);
  state["objects"] = objects;
  state["notebook"] = notebookState(world);
  return state;
}
