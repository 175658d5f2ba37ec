#pragma once

#include <SDL.h>

#include <unordered_map>

#include "backend/pictures.h"
#include "backend/text_renderer.h"
#include "backend/viewport.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace backend {

// Draws the world with an SDL renderer: the canvas letterboxed into the renderer's output, the
// visible objects in the engine's draw order, each with the pose of its animator and of the
// animators above it. Drawing reads the world and changes nothing in it.
//
// How parts look:
// - an image: its picture stretched over the object's rect (the picture's own size where the
//   object has none), tinted by its colour, cut to its fill amount, sliced where it asks;
// - a button: its image, darker while pressed; flat grey, with grey-dark labels, while it cannot
//   be used (a button without an image is drawn as a plain rounded button);
// - a toggle: a switch across its rect, knob right and orange when on, left and grey when off;
// - a slider: its image and children (the handle and the fill place themselves); a slider with
//   neither image nor handle is drawn as a plain track with a knob;
// - particles: a round dot each, its colour moving to the end colour over its life;
// - a text: laid out in the object's rect (see TextRenderer).
class Painter {
 public:
  Painter(SDL_Renderer* renderer, const engine::ResourceStore& resources);

  // `pressed` is the control that the pointer holds down, or null.
  void draw(const engine::World& world, const engine::Object* pressed);
  const Viewport& viewport() const { return viewport_; }

 private:
  // Where an object is drawn, from the transforms and poses of it and its parents.
  struct Context {
    platform::Vector2 origin;
    platform::Vector2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    float alpha = 1;
    bool disabled = false;  // the object is, or lies on, a control that cannot be used now
  };

  Context contextOf(const engine::Object& object) const;
  SDL_FRect boxOf(const engine::Object& object, const Context& context) const;
  void drawObject(const engine::Object& object, const Context& context, bool pressed);
  void drawImage(const engine::Object& object, const engine::ImagePart& image, SDL_Rect to,
                 const Context& context, bool pressed);
  void drawSliced(const engine::ImagePart& image, SDL_Rect to, const Context& context, Look look,
                  engine::Color color);
  void drawPlainButton(SDL_Rect to, const Context& context, bool pressed);
  void drawSwitch(const engine::TogglePart& toggle, SDL_FRect box, const Context& context);
  void drawTrack(const engine::SliderPart& slider, SDL_FRect box, const Context& context);
  void drawParticles(const engine::Object& object, const engine::ParticlePart& particles,
                     const Context& context);
  void copy(const Raster& raster, const SDL_Rect* from, const SDL_Rect& to, engine::Color color,
            const Context& context);
  void clipTo(const SDL_Rect* area);

  SDL_Renderer* renderer_;
  Pictures pictures_;
  TextRenderer text_;
  Viewport viewport_;
  SDL_Rect canvas_{};
  std::unordered_map<const engine::Object*, Context> contexts_;
};

}  // namespace backend
