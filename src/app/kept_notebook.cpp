/*
 * Converts the notebook and the Classroom switch between JSON text and the app's own types. On the
 * way in, readKeptState checks nesting, version and settings, then each scene through lessonOf,
 * which passes its trials to trialOf. The first fault ends the reading with its reason, so a
 * caller gets a whole state or none. On the way out, keptText starts from the document that was
 * read and replaces its version and notebook, so other keys come through unchanged.
 */
#include "app/kept_notebook.h"

#include <cmath>
#include <limits>

#include "app/report.h"
#include "engine/printable.h"

namespace {

using nlohmann::ordered_json;

// The kept notebook is five levels deep; anything much deeper is no kept state, and nlohmann's
// parser would recurse into it.
constexpr int deepest = 16;

// Thrown out of the parse callback to end the parse at once. It is no nlohmann exception, so the
// reader can tell too deep a text from one that is not JSON.
struct TooDeep {};

// A JSON number that is a float, or none.
std::optional<float> floatOf(const ordered_json& value) {
  if (!value.is_number()) return std::nullopt;
  double number = value.get<double>();
  // The range is checked while the number is still a double, as converting one beyond float's
  // range is undefined: 1e39 is refused, being more than about 3.4e38.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
    return std::nullopt;
  return static_cast<float>(number);
}

// A count that JSON gives as a whole number from 0, or none.
std::optional<std::size_t> countOf(const ordered_json& value) {
  // nlohmann parses 7 as unsigned and -7 as signed, so the second test lets signed values through
  // only from 0. A number written 7.0 is a float and gives none.
  if (value.is_number_unsigned()) return value.get<std::size_t>();
  if (value.is_number_integer() && value.get<long long>() >= 0) return value.get<std::size_t>();
  return std::nullopt;
}

// The lesson's trial numbered `number` (from 1) out of its JSON, or why it is none.
std::variant<Trial, std::string> trialOf(const ordered_json& value, const Lesson& lesson,
                                         std::size_t number) {
  std::array<std::string, 4> fields = trialFields(lesson.law);
  std::string which = "trial " + std::to_string(number) + " of " + std::string(lesson.scene);
  std::string wanted = fields[0] + ", " + fields[1] + ", " + fields[2] + " and " + fields[3];
  if (!value.is_object() || value.size() != fields.size())
    return which + " is not the four numbers " + wanted;
  std::array<float, 4> values{};
  for (std::size_t k = 0; k < fields.size(); ++k) {
    auto found = value.find(fields[k]);
    if (found == value.end()) return which + " is not the four numbers " + wanted;
    std::optional<float> number = floatOf(*found);
    if (!number) return which + " has a " + fields[k] + " that is not a finite number";
    values[k] = *number;
  }
  return Trial{values[0], values[1], values[2], values[3]};
}

std::variant<KeptLesson, std::string> lessonOf(const std::string& scene,
                                               const ordered_json& value) {
  const Lesson* lesson = lessonOfScene(scene);
  if (!lesson) return "it names no lesson of the app: \"" + engine::printable(scene) + "\"";
  std::string which = "its entry for " + scene;
  // For a value that is no object, end() stands for not found, so the test below refuses it before
  // reading through either iterator.
  auto trials = value.is_object() ? value.find("trials") : value.end();
  auto dropped = value.is_object() ? value.find("dropped") : value.end();
  if (trials == value.end() || !trials->is_array() || dropped == value.end() || value.size() != 2)
    return which + " is not its dropped count and its trials";
  std::optional<std::size_t> count = countOf(*dropped);
  if (!count) return which + " has a dropped count that is not a whole number from 0";
  if (trials->size() > LabNotebook::capacity)
    return "it holds " + std::to_string(trials->size()) + " trials of " + scene + ", more than " +
           std::to_string(LabNotebook::capacity);
  KeptLesson kept{lesson, {}, *count};
  for (const ordered_json& entry : *trials) {
    auto trial = trialOf(entry, *lesson, kept.trials.size() + 1);
    if (auto* why = std::get_if<std::string>(&trial)) return *why;
    kept.trials.push_back(std::get<Trial>(trial));
  }
  return kept;
}

}  // namespace

// Pairs field k with value k, the order in which trialOf reads them back into a Trial, so
// trialFields and Trial::values() must agree.
ordered_json trialJson(const Law& law, const Trial& trial) {
  ordered_json entry = ordered_json::object();
  std::array<std::string, 4> fields = trialFields(law);
  std::array<float, 4> values = trial.values();
  for (std::size_t k = 0; k < fields.size(); ++k) entry[fields[k]] = number(values[k]);
  return entry;
}

std::variant<KeptState, KeptDamage> readKeptState(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return KeptDamage{"it is empty"};
  KeptState state;
  try {
    state.document =
        ordered_json::parse(text, [](int depth, ordered_json::parse_event_t, ordered_json&) {
          if (depth > deepest) throw TooDeep{};
          return true;
        });
  } catch (const ordered_json::exception&) {
    return KeptDamage{"it is not JSON"};
  } catch (const TooDeep&) {
    return KeptDamage{"its lists and objects nest more than " + std::to_string(deepest) +
                      " levels deep"};
  }
  const ordered_json& document = state.document;
  auto version = document.is_object() ? document.find("version") : document.end();
  if (version == document.end() || !version->is_number_integer() || version->get<long long>() < 1)
    return KeptDamage{"it gives no format version"};
  // A newer format is told apart before its settings and notebook are looked at, as their layout
  // may differ. Version 2 gives damage marked newer, while 0, "1" or 1.0 has already been refused
  // as no version.
  if (version->get<long long>() > keptVersion)
    return KeptDamage{"it is of format " + version->dump() + ", and this app reads format " +
                          std::to_string(keptVersion),
                      true};
  if (auto settings = document.find("settings"); settings != document.end()) {
    if (!settings->is_object()) return KeptDamage{"its settings are no object"};
    if (auto classroom = settings->find("classroom"); classroom != settings->end()) {
      if (!classroom->is_boolean())
        return KeptDamage{"its classroom setting is neither true nor false"};
      state.classroom = classroom->get<bool>();
    }
  }
  auto notebook = document.find("notebook");
  if (notebook == document.end() || !notebook->is_object())
    return KeptDamage{"it holds no notebook"};
  // One bad lesson refuses the whole text: a partial state would lose that lesson at the next
  // write.
  for (const auto& [scene, value] : notebook->items()) {
    auto lesson = lessonOf(scene, value);
    if (auto* why = std::get_if<std::string>(&lesson)) return KeptDamage{*why};
    state.lessons.push_back(std::get<KeptLesson>(std::move(lesson)));
  }
  return state;
}

std::string keptText(ordered_json document, const LabNotebook& notebook) {
  // An array or a string would make the keyed assignments below throw, so anything but an object
  // is replaced.
  if (!document.is_object()) document = ordered_json::object();
  document["version"] = keptVersion;
  // Built afresh, so a lesson cleared since the last write does not linger from the old document.
  ordered_json pages = ordered_json::object();
  for (const Lesson& lesson : lessons()) {
    const std::vector<Trial>& trials = notebook.trials(lesson.scene);
    std::size_t dropped = notebook.dropped(lesson.scene);
    if (trials.empty() && dropped == 0) continue;
    ordered_json kept = ordered_json::array();
    for (const Trial& trial : trials) kept.push_back(trialJson(lesson.law, trial));
    pages[std::string(lesson.scene)] = {{"dropped", dropped}, {"trials", std::move(kept)}};
  }
  document["notebook"] = std::move(pages);
  return document.dump(1, '\t') + "\n";
}
