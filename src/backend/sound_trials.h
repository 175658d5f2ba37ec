#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// One part of trying a file: its problem, naming it, or nothing.
using Trial = std::function<std::optional<std::string>()>;

// The trials of a sound, each independent of the others so that they can run side by side: for
// Ogg Vorbis, its pages followed to the end of its stream, and its samples decoded by the
// mixer's decoder in parts of a few seconds, which together cover it whole; for WAV, the file
// read whole as the mixer reads it. None for another kind of file.
std::vector<Trial> soundTrials(const std::filesystem::path& file);

}  // namespace backend
