#pragma once

#include <unordered_map>
#include <vector>

#include "engine/draw_commands.h"
#include "engine/font_metrics.h"
#include "engine/object.h"
#include "engine/typesetter.h"
#include "engine/viewport.h"
#include "engine/world.h"

namespace engine {

// What the pointer shows on the controls: the one it holds down (darker) and the one a mouse
// rests over (a shade lighter). A control alone is the one held down.
struct PointerLook {
  PointerLook(const Object* held = nullptr, const Object* under = nullptr)
      : pressed(held), hovered(under) {}
  const Object* pressed;
  const Object* hovered;
};

// Turns the world as it is now into the draw commands of one frame, for a canvas of pixels of
// any size: the 1920×1080 canvas letterboxed into it (see Viewport), then the visible objects in
// drawOrder, each with the pose of its animator and of the animators above it, clipped to the
// canvas. Drawing reads the world and changes nothing in it.
//
// How parts look:
// - an image: its picture stretched over the object's rect (the picture's own size where the
//   object has none), tinted by its colour, cut to its fill amount, sliced where it asks;
// - a button: its image, darker while pressed, a shade lighter while a mouse rests over it; flat
//   grey, with grey-dark labels, while it cannot be used (a button without an image is drawn as
//   a plain rounded button);
// - a toggle: a switch across its rect, knob right and orange when on, left and grey when off;
// - a slider: its image and children (the handle and the fill place themselves); a slider with
//   neither image nor handle is drawn as a plain track with a knob;
// - particles: a round dot each, its colour moving to the end colour over its life;
// - a graph: its axes, grid, series and legend across the object's rect (see drawGraph);
// - a text: set in the object's rect (see Typesetter); in classroom mode the texts of an object
//   with a classroom zoom are set larger together, as far as they fit in their rects;
// - the keyboard's focus ring, last: a rounded outline around the focused control, a circle
//   around a square one; where it would cover the words of another object, along the inside of
//   the control's outline instead.
//
// One per backend canvas: it keeps text layouts between frames.
class Drawing {
 public:
  explicit Drawing(FontMetrics& metrics) : metrics_(metrics), typesetter_(metrics) {}

  // The commands stay valid until the next call.
  const std::vector<DrawCommand>& draw(const World& world, PointerLook pointer, int pixelWidth,
                                       int pixelHeight);
  // The commands of every object of the world, shown now or not, each as it looks with its
  // animators at rest (see AnimatorPart::restPose), without the dots of particles and the focus
  // ring: what the scene may show at any moment (a panel opened), for preparing its pictures
  // and, through the metrics, its fonts.
  const std::vector<DrawCommand>& drawStandby(const World& world, int pixelWidth, int pixelHeight);
  const Viewport& viewport() const { return viewport_; }

 private:
  // Where an object is drawn, from the transforms and poses of it and its parents.
  struct Context {
    platform::Vector2 origin;
    platform::Vector2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    float alpha = 1;
    bool disabled = false;  // the object is, or lies on, a control that cannot be used now
    // Where and how large it is once the animators above that ease it have come to rest; the
    // same as origin and scale while none does.
    bool easing = false;
    platform::Vector2 restOrigin;
    platform::Vector2 restScale{1, 1};
  };

  const std::vector<DrawCommand>& drawAll(const World& world, PointerLook pointer, int pixelWidth,
                                          int pixelHeight);
  Context contextOf(const Object& object) const;
  PixelBox boxOf(const Object& object, const Context& context) const;
  PixelBox boxOf(const Object& object, platform::Vector2 origin, platform::Vector2 scale) const;
  void drawObject(const Object& object, const Context& context, bool pressed, bool hovered);
  // The lighter shade of a button that a mouse rests over, over its picture and under its label.
  void drawHover(const Object& object, const Context& context);
  // How the texts of a parent with a classroom zoom grow in classroom mode: `by` times, from the
  // top left of the rectangle that holds all of their rectangles, and inside it and the parent's
  // own rectangle, keeping the margins they keep at its top left on its other sides too. A text
  // with a classroom zoom of its own grows alone inside its own rectangle.
  struct Growth {
    float by = 1;
    PixelBox within;
    PixelBox apply(const PixelBox& box) const;
  };
  const Growth& growthOf(const Object& parent);
  // The box and pixel scale a text is laid out in: at rest while an animator eases it.
  std::pair<PixelBox, float> laidOut(const Object& object, const Context& context) const;
  // `made`: the rect the picture takes at rest, whose size it is made at.
  void drawImage(const Object& object, const ImagePart& image, PixelRect to, PixelRect made,
                 const Context& context, bool pressed);
  void drawPlainButton(PixelRect to, PixelRect made, const Context& context, bool pressed);
  // Tells the typesetter where the canvas lies for a text laid out in `laid` and drawn in `box`.
  void showCanvas(const PixelBox& laid, const PixelBox& box, float by);
  // Moves and scales the commands from `first` on, laid out in `rest`, into `box`, `by` times
  // their size; pictures keep the size they were laid out at as the size they are made at.
  void stretchFrom(std::size_t first, const PixelBox& rest, const PixelBox& box, float by);
  void drawSwitch(const TogglePart& toggle, PixelBox box, PixelBox restBox, const Context& context);
  void drawTrack(const SliderPart& slider, PixelBox box, const Context& context);
  // A control's outline as drawn: its rectangle, and the radius of its corners.
  struct Outline {
    PixelBox box;
    float corner;
  };
  Outline outlineOf(const Object& object, const Context& context) const;
  // The pill of a switch, the widest of its shape that fits the box, centred in it.
  static PixelBox switchBox(PixelBox box);
  // Around the keyboard's focused control and along its outline, over everything else.
  void drawRing(const Object& focused);
  // A blocking picture hides the words drawn below it: a panel over the scene.
  void hideTextBelow(const Object& object, const Context& context);
  // Notes where the text commands from `first` on, the object's words, lie.
  void noteText(const Object& object, std::size_t first);
  // Whether the ring's rect meets words that are not the focused control's own.
  bool coversOthersText(const Object& focused, const PixelRect& ring) const;
  // The room between the control's outline and its own words, at most half its shorter side.
  float ownMargin(const Object& focused, const PixelRect& inner) const;
  void drawParticles(const Object& object, const ParticlePart& particles, const Context& context);
  // A picture command in `tint` and the context's alpha, rotation and flips; null where it
  // would not show.
  DrawPicture* picture(PixelRect to, Color tint, const Context& context);
  DrawPicture* picture(PixelRect to, PixelRect made, Color tint, const Context& context);
  void clip(std::optional<PixelRect> to);

  FontMetrics& metrics_;
  Typesetter typesetter_;
  Viewport viewport_;
  PixelRect canvas_;
  std::unordered_map<const Object*, Context> contexts_;
  std::unordered_map<const Object*, Growth> growths_;  // this frame's, by the parent
  bool classroom_ = false;                             // the world's mode this frame
  struct NotedText {
    const Object* object;
    PixelRect box;
  };
  std::vector<NotedText> texts_;  // the frame's words so far, each object's in one box
  bool standby_ = false;          // drawing every object at rest
  CommandList commands_;
};

}  // namespace engine
