#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace backend {

// Why a picture file cannot be drawn, naming it, or nothing when it can: it is made as the app
// makes its pictures, an SVG rasterised small (what is costly to parse is its text, at any size),
// a PNG decoded whole once its header's size fits the pixel data the file holds.
std::optional<std::string> pictureProblem(const std::filesystem::path& file);

}  // namespace backend
