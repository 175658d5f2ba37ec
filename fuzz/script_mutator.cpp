/*
 * Changes a driver script by one line-sized edit, using names from the app's own scene files.
 * scriptWordsOf() gathers the names from a folder; mutateScript() splits a script into lines,
 * inserts, deletes, repeats, swaps or rewords, and joins them again. The caller's generator makes
 * each choice, and the word lists must be filled before any edit draws on them.
 */
#include "script_mutator.h"

#include <cassert>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

using nlohmann::json;

namespace {

void namesIn(const json& value, std::set<std::string>& names) {
  if (value.is_object()) {
    auto name = value.find("name");
    if (name != value.end() && name->is_string()) names.insert(name->get<std::string>());
  }
  if (value.is_object() || value.is_array())
    for (const auto& child : value) namesIn(child, names);
}

// The list must not be empty, since the index is a remainder by its size. std::size lets arrays
// and vectors both serve.
template <typename List>
const auto& pick(const List& list, std::mt19937& random) {
  return list[random() % std::size(list)];
}

// Dumping the name as JSON adds the quotes and escapes any inside it: a"b becomes "a\"b".
std::string quoted(const std::string& name) { return json(name).dump(); }

std::string number(std::mt19937& random) {
  const char* const numbers[] = {"0", "1", "2", "3", "0.5", "30", "145", "-1", "1e38", "400"};
  return pick(numbers, random);
}

std::string command(const ScriptWords& words, std::mt19937& random) {
  const char* const keys[] = {"Tab", "Shift+Tab", "Return", "Space",    "Escape", "Left", "Right",
                              "Up",  "Down",      "PageUp", "PageDown", "Home",   "End"};
  const char* const presses[] = {"key ", "keydown ", "keyup "};
  const char* const answers[] = {"ad close", "ad click"};
  const std::string& object = pick(words.objects, random);
  switch (random() % 10) {
    case 0:
    case 1: return "tap " + quoted(object);
    case 2: return "slide " + quoted(object) + " " + number(random);
    case 3: return "text " + quoted(object);
    case 4: return std::string(pick(presses, random)) + pick(keys, random);
    case 5: return "frames " + std::to_string(random() % 60);
    case 6: return "wait " + std::to_string(random() % 4);
    case 7: return "load " + quoted(pick(words.scenes, random));
    case 8: return pick(answers, random);
    default: return "state";
  }
}

// The line with its quoted name, or else its last word, swapped for another.
std::string reworded(const std::string& line, const ScriptWords& words, std::mt19937& random) {
  // In `slide "A" 30` the name changes and the 30 stays; `wait 2` may become `wait 145`; `state`
  // has no space and is returned as it was.
  std::size_t open = line.find('"');
  std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close != std::string::npos)
    return line.substr(0, open) + quoted(pick(words.objects, random)) + line.substr(close + 1);
  std::size_t space = line.rfind(' ');
  if (space == std::string::npos) return line;
  return line.substr(0, space + 1) + number(random);
}

}  // namespace

ScriptWords scriptWordsOf(const std::string& scenes) {
  std::set<std::string> objects;
  ScriptWords words;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scenes)) {
    if (entry.path().extension() != ".json") continue;
    // Files directly in the folder count as scenes; deeper ones give just object names. Paths are
    // compared as written, so `scenes` must not end in a slash.
    if (entry.path().parent_path() == scenes) words.scenes.push_back(entry.path().stem().string());
    std::ifstream in(entry.path());
    // Text that does not parse gives a discarded value instead of an exception, and namesIn()
    // finds nothing in it.
    namesIn(json::parse(in, nullptr, false), objects);
  }
  words.objects.assign(objects.begin(), objects.end());
  assert(!words.objects.empty() && !words.scenes.empty());
  return words;
}

std::string mutateScript(const std::string& script, const ScriptWords& words,
                         std::mt19937& random) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // With 0 extra the index is an existing line; with 1 it may also be the end, as a place to
  // insert.
  auto at = [&](std::size_t extra) { return random() % (lines.size() + extra); };
  // An empty script can only gain a line, at index 0; at(0) would divide by zero.
  switch (lines.empty() ? 0 : random() % 5) {
    case 0: lines.insert(lines.begin() + static_cast<long>(at(1)), command(words, random)); break;
    case 1: lines.erase(lines.begin() + static_cast<long>(at(0))); break;
    case 2: {
      std::string repeated = lines[at(0)];
      lines.insert(lines.begin() + static_cast<long>(at(1)), repeated);
      break;
    }
    case 3: std::swap(lines[at(0)], lines[at(0)]); break;
    default: {
      std::string& line = lines[at(0)];
      line = reworded(line, words, random);
      break;
    }
  }
  std::string mutated;
  for (const auto& line : lines) mutated += line + "\n";
  return mutated;
}
