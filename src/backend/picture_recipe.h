#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_commands.h"

namespace backend {

struct FreeSurface {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, FreeSurface>;

// Everything it takes to make one picture's pixels, gathered on the main thread, so that the
// making itself needs nothing else and can run on any thread.
struct PictureRecipe {
  enum class Kind {
    Whole,   // a picture file at the size asked for (an SVG) or at its own (a PNG)
    Sliced,  // a picture file in nine pieces
    Drawn,   // SVG text the engine generated
  };
  Kind kind = Kind::Whole;
  std::filesystem::path file;  // Whole and Sliced
  bool svgFile = false;        // the file is an SVG, whose text is `svg`
  std::shared_ptr<const std::string> svg;
  int width = 0;
  int height = 0;
  // Sliced: the whole picture is rasterised at this size, then cut and laid out at the size
  // asked for, with the outer `edge` pixels of each side kept as they are.
  int pieceWidth = 0;
  int pieceHeight = 0;
  float border = 0;
  float unit = 0;
  engine::Look look = engine::Look::Plain;
};

// The pixels of a picture, in ARGB8888, with its disabled look applied.
struct MadePicture {
  SurfacePointer surface;  // null when it could not be made
  bool opaque = false;     // every pixel is opaque
  // A rect of opaque pixels, as large as found: whatever it covers on screen is hidden. Empty
  // where there is none; the whole picture where it is opaque.
  engine::PixelRect cover;
  std::optional<engine::Color> colour;  // the colour of every pixel, where all are alike
  std::string error;                    // why a picture file could not be read; empty otherwise
};

// Makes the pixels of a recipe. Touches nothing but the recipe and the surfaces it makes, so
// that many can run at once on different threads, while a HeldFormats lasts.
MadePicture make(const PictureRecipe& recipe);

// SDL shares one pixel format among the surfaces of that format and frees it when the last of
// them goes, unguarded: while pictures (or lines of text) are made on several threads, the
// formats they are made in are held by one of these, made and freed by the thread that owns
// those threads, never by whichever worker happens to let go of one last.
class HeldFormats {
 public:
  HeldFormats();
  ~HeldFormats();
  HeldFormats(const HeldFormats&) = delete;
  HeldFormats& operator=(const HeldFormats&) = delete;

 private:
  std::vector<SDL_PixelFormat*> formats_;
};

}  // namespace backend
