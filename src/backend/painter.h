#pragma once

#include <SDL.h>

#include <string>

#include "backend/pictures.h"
#include "backend/text_renderer.h"
#include "engine/drawing.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/viewport.h"
#include "engine/world.h"

namespace backend {

// Draws the world with an SDL renderer: the engine's draw list of the frame (engine::Drawing,
// which decides how everything looks), carried out command by command, with the pictures
// rasterised and the text written by SDL. Drawing reads the world and changes nothing in it.
class Painter {
 public:
  Painter(SDL_Renderer* renderer, const engine::ResourceStore& resources);

  // `pressed` is the control that the pointer holds down, or null.
  void draw(const engine::World& world, const engine::Object* pressed);
  const engine::Viewport& viewport() const { return drawing_.viewport(); }

 private:
  void execute(const engine::DrawFill& fill);
  void execute(const engine::DrawClip& clip);
  void execute(const engine::DrawPicture& picture);
  void execute(const engine::DrawText& text) { text_.draw(text); }
  const Raster* raster(const engine::DrawPicture& picture);

  SDL_Renderer* renderer_;
  Pictures pictures_;
  TextRenderer text_;
  engine::Drawing drawing_{text_};
  // The last picture drawn from SVG text: the particles of an effect draw one dot many times.
  struct RecentDrawing {
    std::string svg;
    int width = 0;
    int height = 0;
    const Raster* raster = nullptr;
  };
  RecentDrawing lastDrawing_;
};

}  // namespace backend
