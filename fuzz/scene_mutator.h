#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "engine/scene_json.h"

// One change to the JSON of a scene file of the kinds an editing slip makes: a key or an entry
// removed, added or copied from elsewhere in the file, a value of another type, a number pushed
// out of range, a name swapped for another. Keeps the file JSON, so that a fuzzer's input gets
// past the parser into the checks and the components. Nothing when the text is not JSON that the
// scene parser takes as a file of the kind `root`.
std::optional<std::string> mutateSceneJson(const std::string& text, engine::JsonRoot root,
                                           std::mt19937& random);
