#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/pictures.h"
#include "backend/text_renderer.h"
#include "engine/damage.h"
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

  // `pointer`: the controls held down and hovered by the pointer.
  void draw(const engine::World& world, engine::PointerLook pointer);
  const engine::Viewport& viewport() const { return drawing_.viewport(); }
  // The surface that a software renderer draws on, whose translucent fills (fades, dims) the
  // painter then blends itself: SDL blends them pixel by pixel, too slowly for a whole canvas.
  // Text is written on it the same way, and translucent pictures copy their opaque middles
  // unblended; the pixels are those SDL would give. Null for any other renderer, or while a
  // texture is the target.
  void drawOn(SDL_Surface* surface) { surface_ = surface; }
  // Whether to leave out commands that later opaque ones wholly hide (the default): off to
  // compare with a frame drawn command by command.
  void skipHidden(bool skip) { skipHidden_ = skip; }
  // Its pictures and its fonts, for preparing pictures ahead of the frames that draw them.
  Pictures& pictures() { return pictures_; }
  engine::FontMetrics& metrics() { return text_; }

  // The two halves of draw: the frame's commands for the renderer's output size, which stay
  // valid until the next compose; and carrying them out, all of them or only what falls in
  // `within` (the rest of the target is left as it was). Call endFrame once the frame is done.
  const std::vector<engine::DrawCommand>& compose(const engine::World& world,
                                                  engine::PointerLook pointer);
  void paint(const std::vector<engine::DrawCommand>& commands,
             std::optional<engine::PixelRect> within = std::nullopt);
  void endFrame();

  // Drawing only what changed, onto a target that keeps the last frame painted this way: the
  // frame's commands and what of them differs from that frame (everything when `whole`), then
  // painting that damage and keeping the commands as what the target shows.
  engine::Damage changes(const engine::World& world, engine::PointerLook pointer, bool whole);
  void paintChanges(const engine::Damage& damage);

 private:
  void execute(const engine::DrawFill& fill);
  void execute(const engine::DrawClip& clip);
  void execute(const engine::DrawPicture& picture);
  void execute(const engine::DrawLine& line);
  void execute(const engine::DrawDisc& disc);
  // Lays a colour over the target where a shape covers it; `shape` adds the shape to a coverage
  // of the target's pixels that it may touch.
  template <class Shape>
  void paintShape(const engine::DrawCommand& command, engine::Color colour, Shape shape);
  void execute(const engine::DrawText& text);
  const Raster* raster(const engine::DrawPicture& picture);
  // The fill that the command is, or draws as (a picture of one colour: a fade, a dim).
  std::optional<engine::DrawFill> fillOf(const engine::DrawCommand& command);
  // A translucent picture drawn at its own size on the surface: its opaque middle copied as it
  // is and only what lies around it blended, which costs several times more a pixel.
  void copyAroundCover(const Raster& drawn, SDL_Rect to);
  // Part of an opaque picture at its own size, with the part's top-left corner at `at`, copied
  // onto the surface row by row where its pixels can be read: SDL's own copy is much slower for
  // a picture cut by an edge, as a scrolling backdrop's tiles are.
  void copyOpaque(const Raster& drawn, SDL_Rect part, SDL_Point at);
  // A picture fading with `alpha` below 255, or stretched from another size (easing in or out,
  // see engine::DrawPicture), blended onto the surface where its pixels can be read; false,
  // drawing nothing, where they cannot.
  bool blendPicture(const Raster& drawn, SDL_Rect to, std::uint8_t alpha);
  // What the renderer's clip leaves of the surface.
  SDL_Rect surfaceClip() const;
  // Which of the commands a later one hides wherever they draw (on the target or in `within`);
  // the translucent fills that later ones hide in part go in cutFills_.
  std::vector<bool> hidden(const std::vector<engine::DrawCommand>& commands,
                           std::optional<engine::PixelRect> within);
  // Pictures that take another size from frame to frame (a ball that grows as it warms): the
  // next size each is likely to take is rasterised in the background while this one is drawn.
  void prepareGrowth(const std::vector<engine::DrawCommand>& commands);
  // The pixels of the target that the picture surely makes opaque.
  engine::PixelRect cover(const engine::DrawPicture& picture);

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
  SDL_Surface* surface_ = nullptr;
  // Each picture of a file in the last frame, in the order drawn: its path, its size and the
  // last step by which its width and its height changed. Kept in place from frame to frame, so
  // that a frame like the last allocates nothing.
  struct Growth {
    std::string path;
    int width = 0, height = 0;
    int widthStep = 0, heightStep = 0;
  };
  std::vector<Growth> growths_;
  bool skipHidden_ = true;
  struct CutFill {
    std::size_t command;  // its place in the commands being painted
    engine::Color colour;
    std::vector<engine::PixelRect> parts;  // what no later cover hides of it
  };
  std::vector<CutFill> cutFills_;
  std::optional<engine::PixelRect> within_;  // what the commands being carried out may touch
  const std::vector<engine::DrawCommand>* composed_ = nullptr;  // by the last `changes`
  std::vector<engine::DrawCommand> shown_;  // what the target shows, painted by paintChanges
};

}  // namespace backend
