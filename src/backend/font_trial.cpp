#include "backend/font_trial.h"

#include <SDL_ttf.h>

#include "backend/text_renderer.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

// Text is a few tens of pixels on a 1920 × 1080 canvas, scaled with the window. Writing is tried
// at one size only: the first line written with a font costs a millisecond or two of analysis of
// the whole font, whose tables do not change with the size.
constexpr int trialSizes[] = {8, 36, 192};
constexpr int writtenSize = 36;
// Letters, digits and the symbols that the lessons write.
constexpr const char* sample = "Pressure P₁·V₁ = 3.00 atm, 25 ºC";

bool hasInk(const SDL_Surface& surface) {
  // TTF_RenderUTF8_Blended makes ARGB8888, the coverage in the alpha.
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                      y * surface.pitch);
    for (int x = 0; x < surface.w; ++x)
      if (row[x] >> 24) return true;
  }
  return false;
}

std::optional<std::string> writingProblem(TTF_Font& font, int pixels) {
  std::string at = " at " + std::to_string(pixels) + " pixels";
  if (TTF_FontHeight(&font) <= 0) return "has no height" + at;
  if (pixels != writtenSize) return std::nullopt;
  SDL_Surface* line = TTF_RenderUTF8_Blended(&font, sample, SDL_Color{255, 255, 255, 255});
  std::optional<std::string> problem;
  if (!line)
    problem = "cannot write" + at + ": " + TTF_GetError();
  else if (!hasInk(*line))
    problem = "writes nothing" + at;
  SDL_FreeSurface(line);
  return problem;
}

}  // namespace

std::optional<std::string> fontProblem(const fs::path& font, std::mutex& opening) {
  for (int pixels : trialSizes) {
    std::unique_lock lock(opening);
    TTF_Font* opened = openFont(font.c_str(), pixels);
    if (!opened)
      return font.string() + ": cannot be opened at " + std::to_string(pixels) +
             " pixels: " + TTF_GetError();
    lock.unlock();
    auto problem = writingProblem(*opened, pixels);
    lock.lock();
    TTF_CloseFont(opened);
    if (problem) return font.string() + ": " + *problem;
  }
  return std::nullopt;
}

}  // namespace backend
