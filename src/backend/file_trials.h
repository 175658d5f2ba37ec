#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Files the app will show, play or write with, tried as the app will use them and through the
// same code, so that a file whose header reads well and whose content does not is found before
// the first frame: a picture drawn (an SVG rasterised small, a PNG decoded whole once its header
// fits its data), a sound decoded whole (Ogg Vorbis by the mixer's decoder to the end of its
// stream, WAV read as the mixer reads it), a font (.ttf, .otf) opened at the sizes text is
// written in and a line written with it. A file may be damaged anywhere, its header too: what a
// header claims is held against the data before the memory it asks for is taken. Any other kind
// of file passes.
//
// For each file, its problem naming it, or nothing. The work is shared among `threads` threads,
// the caller's among them; 0 for one per core, up to 8.
std::vector<std::optional<std::string>> fileProblems(
    const std::vector<std::filesystem::path>& files, unsigned threads = 0);

}  // namespace backend
