#pragma once

#include <random>
#include <string>
#include <vector>

// What a script's commands can name: the objects of the app's scenes, and the scenes.
struct ScriptWords {
  std::vector<std::string> objects;
  std::vector<std::string> scenes;
};

// The words of the scene files in `scenes` (a scene folder with its prefabs).
ScriptWords scriptWordsOf(const std::string& scenes);

// One change to a driver script, a line at a time: a line removed, repeated or moved, a command
// of the driver's put in (on an object or a scene the app has), a name or a number of a line
// swapped for another. Keeps the lines commands, so that a fuzzer's input runs on past its first
// few lines.
std::string mutateScript(const std::string& script, const ScriptWords& words, std::mt19937& random);
