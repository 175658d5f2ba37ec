/*
 * Rewrites the parameters of the page's address as words of the command line and lets parseOptions
 * judge them, so both ways in share one set of rules. `driver` and `keep` are the page's own and
 * are read in a first pass, because `driver` decides how the second treats options with a value.
 * On a learner's page each of these is tried alone and swapped for a notice if it fails; on a
 * driven page they go on untried, and the whole line's error becomes the refusal.
 */
#include "app/page_options.h"

#include "engine/printable.h"

namespace {

// What each parameter is, and what the app does without it.
struct Parameter {
  std::string_view name;
  std::string_view wanted;
  std::string_view instead;
};

constexpr Parameter parameters[] = {
    {"fps", "a whole number from 1 to 1000", "starts at its usual rate"},
    {"seed", "a whole number from 0 to 4294967295", "starts with a seed of its own"},
    {"ads", "fill, fail or silent", "starts with its usual advertisements"},
    {"ad-delay", "a number of seconds from 0 to 3600", "starts with its usual delay of 1 second"},
    {"scene", "the name of one of the app's scenes", "starts at the main menu"},
    {"driver", "empty, 1 or 0", "runs on its own, without the driver"},
    {"keep", "empty, 1 or 0", "keeps its notebook unless driven"},
    {"classroom", "empty, 1 or 0", "starts with its classroom mode as it was left"},
};

// A switch of the page's own: `?driver`, `?driver=1` on; `?driver=0` off.
std::optional<bool> switchedBy(std::string_view value) {
  if (value.empty() || value == "1" || value == "true") return true;
  if (value == "0" || value == "false") return false;
  return std::nullopt;
}

std::variant<Options, std::string> parse(const std::vector<std::string>& line) {
  // The first word stands in the place of the program's name, which parseOptions skips. The
  // pointers reach into `line`, which outlasts the call.
  std::vector<const char*> argv{"gaslaws"};
  for (const std::string& word : line) argv.push_back(word.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

std::string addressNotice(std::string_view name, std::string_view value) {
  std::string_view wanted = "an option of the app", instead = "starts without it";
  for (const Parameter& p : parameters)
    if (p.name == name) {
      wanted = p.wanted;
      instead = p.instead;
    }
  return "The address's " + std::string(name) + " value \"" + engine::printable(value) +
         "\" is not " + std::string(wanted) + "; the app " + std::string(instead) + ".";
}

PageStart pageOptions(const std::vector<std::pair<std::string, std::string>>& query) {
  PageStart start;
  std::optional<bool> keep;
  for (const auto& [name, value] : query) {
    if (name != "driver" && name != "keep") continue;
    std::optional<bool> on = switchedBy(value);
    if (!on) start.notices.push_back(addressNotice(name, value));
    if (name == "driver") {
      // An unreadable value turns driving off even after an earlier `driver=1`, while an
      // unreadable `keep` leaves an earlier one standing.
      start.driven = on.value_or(false);
    } else if (on) {
      keep = on;
    }
  }
  start.keep = keep.value_or(!start.driven);
  std::vector<std::string> kept;
  for (const auto& [name, value] : query) {
    if (name == "driver" || name == "keep") continue;
    if (name == "classroom") {
      std::optional<bool> on = switchedBy(value);
      if (!on) start.notices.push_back(addressNotice(name, value));
      // --classroom takes no value on the command line, so only "on" adds a word.
      if (on.value_or(false)) kept.push_back("--classroom");
      continue;
    }
    std::vector<std::string> pair{"--" + name, value};
    // Tried alone, an option also fails for what it lacks: a learner's `monkey=100` is left out
    // because --monkey needs --headless.
    if (start.driven || std::holds_alternative<Options>(parse(pair))) {
      kept.insert(kept.end(), pair.begin(), pair.end());
    } else {
      start.notices.push_back(addressNotice(name, value));
    }
  }
  auto parsed = parse(kept);
  if (auto* message = std::get_if<std::string>(&parsed)) {
    start.refusal = *message;
  } else {
    start.options = std::get<Options>(parsed);
  }
  return start;
}
