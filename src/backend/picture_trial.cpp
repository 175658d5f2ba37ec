#include "backend/picture_trial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>

#include "backend/picture_recipe.h"
#include "engine/resources.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

// The longer side of an SVG as it is rasterised here.
constexpr float trialPixels = 16;

std::uint32_t big32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The bits of one pixel of a PNG of this colour type and bit depth; 0 for none.
unsigned pixelBits(unsigned colourType, unsigned depth) {
  constexpr std::array<unsigned, 7> channels{1, 0, 3, 1, 2, 0, 4};
  return colourType < channels.size() ? channels[colourType] * depth : 0;
}

// A PNG's header can claim pixels that its data could not hold even at deflate's best ratio;
// the decoder would take the memory of all of them before it found out.
std::optional<std::string> pngDataProblem(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = [&](std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
  };
  constexpr std::size_t signature = 8, headerEnd = 29;
  if (bytes.size() < headerEnd) return file.string() + ": too short for a PNG picture";
  std::uint64_t width = big32(at(16)), height = big32(at(20));
  unsigned bits = pixelBits(*at(25), *at(24));
  std::uint64_t data = 0;
  for (std::size_t chunk = signature; bytes.size() - chunk >= 12;) {
    std::uint64_t length = big32(at(chunk));
    if (bytes.compare(chunk + 4, 4, "IDAT") == 0) data += length;
    chunk += std::min<std::uint64_t>(12 + length, bytes.size() - chunk);
  }
  constexpr std::uint64_t bestRatio = 1032;
  std::uint64_t pixelBytes = height * ((width * bits + 7) / 8 + 1);
  if (bits == 0 || data * bestRatio < pixelBytes)
    return file.string() + ": a PNG picture whose header claims " + std::to_string(width) + " × " +
           std::to_string(height) + " pixels, more than its " + std::to_string(data) +
           " bytes of pixel data hold";
  return std::nullopt;
}

PictureRecipe recipeFor(const fs::path& file, std::pair<float, float> size) {
  PictureRecipe recipe;
  recipe.file = file;
  recipe.svgFile = file.extension() == ".svg";
  if (recipe.svgFile) {
    std::ifstream in(file, std::ios::binary);
    recipe.svg = std::make_shared<const std::string>((std::istreambuf_iterator<char>(in)),
                                                     std::istreambuf_iterator<char>());
  }
  float scale = trialPixels / std::max({size.first, size.second, 1.0f});
  recipe.width = std::max(1, static_cast<int>(std::lround(size.first * scale)));
  recipe.height = std::max(1, static_cast<int>(std::lround(size.second * scale)));
  return recipe;
}

}  // namespace

std::optional<std::string> pictureProblem(const fs::path& file) {
  engine::PictureSize read = engine::pictureSize(file);
  if (auto* why = std::get_if<std::string>(&read)) return *why;
  if (file.extension() == ".png")
    if (auto why = pngDataProblem(file)) return why;
  MadePicture made = make(recipeFor(file, std::get<std::pair<float, float>>(read)));
  if (!made.surface) return made.error;
  return std::nullopt;
}

}  // namespace backend
