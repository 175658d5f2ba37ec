/*
 * Turns a world of objects into the ordered draw commands of one frame, or of a standby frame laid
 * out at rest. drawAll resets the per-frame state, paints the bars and the canvas, then walks the
 * objects in draw order: contextOf combines an object's pose with its parent's stored context, and
 * drawObject emits its pictures, graph and text from that. Parents have to come before their
 * children, because a child reads its parent's entry in contexts_. Text and graphs caught while
 * easing are laid out at their resting size and then moved and scaled by stretchFrom. The boxes of
 * the text drawn gather in texts_, which the focus ring, added last, consults so as not to hide a
 * neighbour's words.
 */
#include "engine/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/layout.h"
#include "engine/svg_text.h"

namespace engine {
namespace {

constexpr Color letterbox{0x10, 0x19, 0x28, 255};
constexpr Color background{0x1B, 0x2A, 0x41, 255};
constexpr Color disabledLabel{0x2A, 0x30, 0x3B, 255};
constexpr Color usableFill{0xF2, 0x9E, 0x4C, 255};
constexpr Color unusableFill{0xA7, 0xAF, 0xBC, 255};
constexpr float pressedShade = 0.8f;

// Zero degrees returns early, so unturned objects keep their exact coordinates. Otherwise (1, 0)
// turned by 90 becomes about (0, 1).
platform::Vector2 rotate(platform::Vector2 v, float degrees) {
  if (degrees == 0) return v;
  float radians = degrees * std::numbers::pi_v<float> / 180;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// To whole pixels by its edges, so that boxes that touch stay touching.
// Far beyond any canvas a box's edges are held at this, so that its width in whole pixels
// always fits.
constexpr float farthestEdge = 1 << 24;

// The range is checked before the conversion, because casting a float that does not fit an int is
// undefined. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int edge(float at) {
  if (!(at > -farthestEdge)) return -static_cast<int>(farthestEdge);  // NaN too
  if (at > farthestEdge) return static_cast<int>(farthestEdge);
  return static_cast<int>(std::lround(at));
}

// The width comes from the rounded edges and not from rounding box.w. A box at 0.4 and 10.4 wide
// ends at 10.8, so it covers 0 to 11, and a neighbour starting at 10.8 starts at 11 too. The same
// box moved by a fraction may therefore differ by a pixel in width.
PixelRect snap(const PixelBox& box) {
  int left = edge(box.x);
  int top = edge(box.y);
  int right = edge(box.x + box.w);
  int bottom = edge(box.y + box.h);
  return PixelRect{left, top, right - left, bottom - top};
}

bool empty(const PixelRect& rect) { return rect.w <= 0 || rect.h <= 0; }

// Rects that only touch share nothing: 0 to 10 and 10 to 20 give left 10 and right 10, so width 0.
// Rects further apart give a negative width, which empty() also catches.
std::optional<PixelRect> intersection(const PixelRect& a, const PixelRect& b) {
  if (empty(a) || empty(b)) return std::nullopt;
  int left = std::max(a.x, b.x), right = std::min(a.x + a.w, b.x + b.w);
  int top = std::max(a.y, b.y), bottom = std::min(a.y + a.h, b.y + b.h);
  PixelRect common{left, top, right - left, bottom - top};
  if (empty(common)) return std::nullopt;
  return common;
}

PixelBox bounds(const PixelBox& a, const PixelBox& b) {
  float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  float right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

// Rounds and clamps before narrowing, so 300 becomes 255 and does not wrap round to 44.
std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0l, 255l));
}

Color shade(Color color, float by) {
  return {channel(color.r * by), channel(color.g * by), channel(color.b * by), color.a};
}

// Blends alpha along with the colours. From 100 to 200 at t = 0.25 gives 125.
Color mix(Color a, Color b, float t) {
  auto part = [t](std::uint8_t from, std::uint8_t to) {
    return channel(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
  };
  return {part(a.r, b.r), part(a.g, b.g), part(a.b, b.b), part(a.a, b.a)};
}

}  // namespace

const std::vector<DrawCommand>& Drawing::draw(const World& world, PointerLook pointer,
                                              int pixelWidth, int pixelHeight) {
  standby_ = false;
  return drawAll(world, pointer, pixelWidth, pixelHeight);
}

// Runs the same pass with animators at their rest pose and without pointer, hover, particles or
// ring. The list returned is the same one that draw() returns, so the next draw of either kind
// overwrites it.
const std::vector<DrawCommand>& Drawing::drawStandby(const World& world, int pixelWidth,
                                                     int pixelHeight) {
  standby_ = true;
  return drawAll(world, {}, pixelWidth, pixelHeight);
}

const std::vector<DrawCommand>& Drawing::drawAll(const World& world, PointerLook pointer,
                                                 int pixelWidth, int pixelHeight) {
  commands_.clear();
  viewport_ = Viewport::fit(pixelWidth, pixelHeight);
  clip(std::nullopt);
  // The reference from add() holds until the next add, so the fields of each command are filled in
  // before another is added.
  DrawFill& bars = commands_.add<DrawFill>();
  bars.to = {0, 0, pixelWidth, pixelHeight};
  bars.color = letterbox;
  canvas_ = snap(PixelBox{viewport_.left, viewport_.top, viewport_.width(), viewport_.height()});
  DrawFill& canvas = commands_.add<DrawFill>();
  canvas.to = canvas_;
  canvas.color = background;
  clip(canvas_);

  // These hold addresses of objects and results that depend on this frame's poses and viewport, so
  // nothing may carry over from the last frame.
  contexts_.clear();
  growths_.clear();
  classroom_ = world.classroom();
  texts_.clear();
  for (Object* object : drawOrder(world, standby_)) {
    Context context = contextOf(*object);
    // Stored even when the object is fully transparent and is not drawn, since its children still
    // look it up.
    contexts_[object] = context;
    // Comes before the object is drawn: its picture may cover text noted earlier, while its own
    // text lies above that picture and is noted afterwards.
    hideTextBelow(*object, context);
    if (context.alpha > 0)
      drawObject(*object, context, object == pointer.pressed, object == pointer.hovered);
  }
  // Has to follow the loop: it needs the contexts and the complete list of visible texts, and it
  // lies on top of the objects.
  if (const Object* focused = world.keyboard().ring(); focused && !standby_) drawRing(*focused);
  clip(std::nullopt);
  typesetter_.endFrame();
  // Drops the slots left over from a longer earlier frame, which clear() had kept for reuse.
  return commands_.finish();
}

// A parent without an entry in contexts_ counts as a default Context, the same as having no
// parent. Apart from that lookup nothing is cached, so this can also be called for a sibling that
// has not been drawn yet.
Drawing::Context Drawing::contextOf(const Object& object) const {
  Context parent;
  if (const Object* up = object.parent()) {
    if (auto found = contexts_.find(up); found != contexts_.end()) parent = found->second;
  }
  const AnimatorPart* animator = object.animatorPart();
  Pose pose = !animator ? Pose{} : standby_ ? animator->restPose() : animator->pose();
  std::optional<Pose> resting = animator && !standby_ ? animator->restingPose() : std::nullopt;
  platform::Vector3 position = object.localPosition();
  platform::Vector3 scale = object.localScale();
  // The offset is scaled by the parent's scale, turned by the parent's rotation and added to the
  // parent's origin. With an origin at x 100, a scale of 2, a position of 10 and an offset of 5,
  // the result is 100 + (10 + 5) * 2 = 130. It runs once for the pose shown and, while easing,
  // once more for the rest.
  auto place = [&](platform::Vector2 origin, platform::Vector2 above, const Pose& at) {
    platform::Vector2 local{(position.x + at.offset.x) * above.x,
                            (position.y + at.offset.y) * above.y};
    platform::Vector2 turned = rotate(local, parent.rotation);
    return std::pair{platform::Vector2{origin.x + turned.x, origin.y + turned.y},
                     platform::Vector2{above.x * scale.x * at.scale, above.y * scale.y * at.scale}};
  };
  Context context;
  std::tie(context.origin, context.scale) = place(parent.origin, parent.scale, pose);
  // Easing passes down, because a child without an animator still moves and scales with its
  // parent. Such a child has no resting pose of its own, so its present pose is applied to the
  // parent's resting place.
  context.easing = parent.easing || resting;
  if (context.easing)
    std::tie(context.restOrigin, context.restScale) =
        place(parent.restOrigin, parent.restScale, resting.value_or(pose));
  else
    std::tie(context.restOrigin, context.restScale) = std::pair{context.origin, context.scale};
  context.rotation = parent.rotation + pose.rotation;
  // Fades multiply down the tree: half of a half is a quarter. The pose's own alpha is held to
  // 0..1 first, so it cannot make a child more opaque than its parent.
  context.alpha = parent.alpha * std::clamp(pose.alpha, 0.0f, 1.0f);
  bool unusable = (object.buttonPart() && !object.buttonPart()->interactable()) ||
                  (object.togglePart() && !object.togglePart()->interactable());
  // Passed down too, so that the label and pictures inside an unusable button turn grey with it.
  context.disabled = parent.disabled || unusable;
  return context;
}

PixelBox Drawing::boxOf(const Object& object, const Context& context) const {
  return boxOf(object, context.origin, context.scale);
}

PixelBox Drawing::boxOf(const Object& object, platform::Vector2 origin,
                        platform::Vector2 scale) const {
  platform::Vector2 size = object.size;
  const ImagePart* image = object.imagePart();
  // One missing dimension is enough to take both from the picture, so a size with a single side
  // set does not stretch it.
  if ((size.x == 0 || size.y == 0) && image && image->picture)
    size = {image->picture->width, image->picture->height};
  float k = viewport_.scale;
  // A negative scale mirrors the object and must not give a negative size: 100 units at scale -0.5
  // and 2 pixels per unit are 100 pixels wide. The mirroring itself is set in picture(). The box
  // is also unturned, since rotation travels separately in the context.
  float width = std::abs(size.x * scale.x) * k;
  float height = std::abs(size.y * scale.y) * k;
  platform::Vector2 centre = viewport_.toPixels(origin);
  return PixelBox{centre.x - width / 2, centre.y - height / 2, width, height};
}

void Drawing::drawObject(const Object& object, const Context& context, bool pressed, bool hovered) {
  PixelBox box = boxOf(object, context);
  PixelBox restBox = context.easing ? boxOf(object, context.restOrigin, context.restScale) : box;
  if (const ImagePart* image = object.imagePart()) {
    drawImage(object, *image, snap(box), snap(restBox), context, pressed);
  } else if (object.buttonPart()) {
    drawPlainButton(snap(box), snap(restBox), context, pressed);
  }
  // Added after the object's picture and before its text, so that the veil lightens the face and
  // leaves the words above it.
  if (hovered && !pressed && !standby_) drawHover(object, context);
  if (const TogglePart* toggle = object.togglePart()) drawSwitch(*toggle, box, restBox, context);
  if (const SliderPart* slider = object.sliderPart();
      slider && !object.imagePart() && !slider->handle)
    drawTrack(*slider, box, context);
  // The dots of particles are quick to make, and many.
  if (const ParticlePart* particles = object.particlePart(); particles && !standby_)
    drawParticles(object, *particles, context);
  auto [laidBox, laidScale] = laidOut(object, context);
  float pixelScale = viewport_.scale * std::abs(context.scale.y);
  // An exact comparison is enough: when nothing is laid out at rest, laidOut returns the result of
  // this very product.
  bool stretched = laidScale != pixelScale;
  // Marks where the graph and text commands start. The pictures before it already have their final
  // place and must not be stretched again.
  std::size_t first = commands_.size();
  if (const GraphPart* graph = object.graphPart())
    drawGraph(*graph, laidBox, laidScale, context.alpha, metrics_, commands_);
  // On standby, the text of what shows already has been laid out by the frames drawn.
  const TextPart* text = object.textPart();
  if (text && !(standby_ && object.activeInHierarchy())) {
    showCanvas(stretched ? restBox : box, box, pixelScale / laidScale);
    Color color = text->color;
    // Replaces the hue but keeps the text's own alpha, so a faint label stays faint when disabled.
    if (context.disabled) color = {disabledLabel.r, disabledLabel.g, disabledLabel.b, color.a};
    color.a = channel(color.a * context.alpha);
    // Stays null when no visible sibling text has the name, and the marks are then placed like
    // plain text. If several match, the last one is used.
    const Object* base = nullptr;
    if (text->marks != Marks::None && object.parent())
      for (const auto& sibling : object.parent()->children())
        if (sibling->name() == text->over && sibling->textPart() && sibling->activeInHierarchy())
          base = sibling.get();
    const Object* holder = object.classroomZoom > 1 ? &object : object.parent();
    // As one arm is a temporary, the expression yields a copy, kept alive by this reference. It
    // does not point into growths_.
    const Growth& growth = holder ? growthOf(*holder) : Growth{};
    PixelBox grownBox = growth.apply(laidBox);
    if (base) {
      // Worked out afresh and not looked up: the sibling may come later in draw order and have no
      // entry in contexts_ yet.
      Context below = contextOf(*base);
      // Measured in the same state, at rest or as shown, as the marks' own box. Mixing the two
      // would shift the marks off their letters during easing.
      PixelBox baseBox =
          stretched ? boxOf(*base, below.restOrigin, below.restScale) : boxOf(*base, below);
      typesetter_.placeMarks(*text, grownBox, *base->textPart(), growth.apply(baseBox),
                             laidScale * growth.by, color, commands_);
    } else {
      typesetter_.place(*text, grownBox, laidScale * growth.by, color, commands_);
    }
  }
  // Stretching comes before noting, because noteText records where the words end up on the canvas.
  if (stretched) stretchFrom(first, restBox, box, pixelScale / laidScale);
  noteText(object, first);
}

std::pair<PixelBox, float> Drawing::laidOut(const Object& object, const Context& context) const {
  // Text and graphs easing in or out are laid out as at rest and then moved and scaled, so that
  // their letters are those made for the rest and not made again at every size they pass.
  float pixelScale = viewport_.scale * std::abs(context.scale.y);
  float restScale = viewport_.scale * std::abs(context.restScale.y);
  // The resting scale becomes a divisor in drawObject, so zero falls back to the scale shown. An
  // object that eases without changing size is laid out directly where it is.
  if (context.easing && restScale > 0 && restScale != pixelScale)
    return {boxOf(object, context.restOrigin, context.restScale), restScale};
  return {boxOf(object, context), pixelScale};
}

// Grows a box away from the room's top-left corner and cuts it at the room's right and bottom.
// With a room at x 100 and 200 wide, a box at 150 and 100 wide grown by 1.5 moves to 175 and would
// be 150 wide, but is cut to 125 to end at 300.
PixelBox Drawing::Growth::apply(const PixelBox& box) const {
  if (by == 1) return box;
  float x = within.x + (box.x - within.x) * by;
  float y = within.y + (box.y - within.y) * by;
  return {x, y, std::min(box.w * by, within.x + within.w - x),
          std::min(box.h * by, within.y + within.h - y)};
}

// Finds one growth for a whole group of texts, so that they keep their sizes and distances
// relative to each other. The result is cached for the frame and the siblings share it. The parent
// must already have its entry in contexts_, or at() throws.
const Drawing::Growth& Drawing::growthOf(const Object& parent) {
  static const Growth none;
  if (!classroom_ || parent.classroomZoom <= 1) return none;
  if (auto found = growths_.find(&parent); found != growths_.end()) return found->second;
  struct Laid {
    const TextPart* text;
    PixelBox box;
    float scale;
  };
  // A text with a zoom of its own grows alone, inside its own rect.
  std::vector<const Object*> group{&parent};
  if (!parent.textPart()) {
    group.clear();
    for (const auto& child : parent.children()) group.push_back(child.get());
  }
  std::vector<Laid> texts;
  std::optional<PixelBox> within;
  for (const Object* child : group) {
    const TextPart* text = child->textPart();
    if (!text) continue;
    // The room is the same whichever of the texts show, so that showing one moves no other.
    auto [box, scale] = laidOut(*child, contextOf(*child));
    if (!within) within = box;
    // Right and bottom are taken before x and y move, because they are sums with the old x and y.
    float right = std::max(within->x + within->w, box.x + box.w);
    float bottom = std::max(within->y + within->h, box.y + box.h);
    within->x = std::min(within->x, box.x);
    within->y = std::min(within->y, box.y);
    within->w = right - within->x;
    within->h = bottom - within->y;
    // Marks follow the letters of the text they lie over.
    if (text->marks == Marks::None && (standby_ || child->activeInHierarchy()))
      texts.push_back({text, box, scale});
  }
  Growth growth{parent.classroomZoom, within.value_or(PixelBox{})};
  // Inside the parent too (a board), as far from its right and bottom edges as the texts start
  // from its left and top ones.
  if (auto [frame, scale] = laidOut(parent, contexts_.at(&parent)); frame.w > 0 && frame.h > 0) {
    // With a board from 0 to 400 and texts starting at 20, the room may reach 380: 0 + 400 - 20 -
    // 20 gives a width of 360. A room that is already narrower keeps its width.
    PixelBox& room = growth.within;
    room.w = std::min(room.w, frame.x + frame.w - (room.x - frame.x) - room.x);
    room.h = std::min(room.h, frame.y + frame.h - (room.y - frame.y) - room.y);
  }
  // The largest size up to the zoom at which every text's letters stay inside: the sizes are
  // whole pixels, so the first guess from the letters' reach is checked and stepped down.
  auto reachAt = [&](float by) {
    // Both the boxes and the letter scale are enlarged, as they will be when placed, so line
    // breaks and rounding are those of the real layout. With no texts the reach is the room's own
    // corner, which limits nothing.
    Growth trial{by, growth.within};
    PixelPoint far{growth.within.x, growth.within.y};
    for (const Laid& laid : texts)
      if (auto reach = typesetter_.reach(*laid.text, trial.apply(laid.box), laid.scale * by)) {
        far.x = std::max(far.x, reach->x);
        far.y = std::max(far.y, reach->y);
      }
    return far;
  };
  PixelPoint far = reachAt(1);
  const PixelBox& room = growth.within;
  // If the letters reach 200 pixels into a room of 300, the growth is at most 1.5. The check
  // before it keeps the divisor above zero.
  if (far.x > room.x) growth.by = std::min(growth.by, room.w / (far.x - room.x));
  if (far.y > room.y) growth.by = std::min(growth.by, room.h / (far.y - room.y));
  // Each step takes off 3 percent, so 2 becomes 1.94. The search ends at the first size that fits,
  // at 1, or after 20 steps.
  for (int step = 0; growth.by > 1 && step < 20; ++step) {
    far = reachAt(growth.by);
    if (far.x <= room.x + room.w && far.y <= room.y + room.h) break;
    growth.by = std::max(1.0f, growth.by * 0.97f);
  }
  // The quotients above fall below 1 where the letters already overflow at their normal size.
  // Texts are not shrunk for that.
  growth.by = std::max(1.0f, growth.by);
  return growths_[&parent] = growth;
}

void Drawing::showCanvas(const PixelBox& laid, const PixelBox& box, float by) {
  // The canvas's edges where the text laid out in `laid` is moved to `box` and scaled by `by`.
  // Scaled down further than this, as it starts to ease in, a text is a speck for a moment:
  // what it would show beyond so many canvases is not laid out.
  constexpr float leastScale = 1.0f / 8;
  by = std::isfinite(by) ? std::max(by, leastScale) : 1.0f;
  const float laidX = laid.x + laid.w / 2, x = box.x + box.w / 2;
  // Undoes the mapping of stretchFrom along x. With centres at 500 laid out and 400 shown and a
  // scale of 0.5, the canvas edge 0 lies at 500 + (0 - 400) / 0.5 = -300.
  auto laidAt = [&](int edge) { return laidX + (static_cast<float>(edge) - x) / by; };
  typesetter_.showWithin(laidAt(canvas_.x), laidAt(canvas_.x + canvas_.w));
}

// Forgets noted texts that an opaque, input-blocking picture covers whole, so that the ring need
// not avoid words nobody sees. A text covered in part stays noted. The draw commands themselves
// are untouched.
void Drawing::hideTextBelow(const Object& object, const Context& context) {
  const ImagePart* image = object.imagePart();
  if (!image || !image->blocksInput || context.alpha < 1) return;
  PixelRect cover = snap(boxOf(object, context));
  std::erase_if(texts_, [&](const NotedText& text) {
    const PixelRect& t = text.box;
    return t.x >= cover.x && t.y >= cover.y && t.x + t.w <= cover.x + cover.w &&
           t.y + t.h <= cover.y + cover.h;
  });
}

// Joins the runs added since `first` into one box for the object, labels of a graph included. An
// object that wrote no text leaves no entry.
void Drawing::noteText(const Object& object, std::size_t first) {
  std::optional<PixelBox> covered;
  for (std::size_t i = first; i < commands_.size(); ++i) {
    const auto* text = std::get_if<DrawText>(&commands_[i]);
    if (!text) continue;
    PixelBox run{text->x, text->y, text->width, text->height};
    covered = covered ? bounds(*covered, run) : run;
  }
  if (covered) texts_.push_back({&object, snap(*covered)});
}

// Maps commands laid out around the centre of `rest` to the centre of `box`. With centres 200 and
// 150 and a scale of 0.5, a point at 220 goes to 150 + 20 * 0.5 = 160.
void Drawing::stretchFrom(std::size_t first, const PixelBox& rest, const PixelBox& box, float by) {
  const float restX = rest.x + rest.w / 2, restY = rest.y + rest.h / 2;
  const float x = box.x + box.w / 2, y = box.y + box.h / 2;
  auto point = [&](PixelPoint p) {
    return PixelPoint{x + (p.x - restX) * by, y + (p.y - restY) * by};
  };
  auto rect = [&](PixelRect r) {
    PixelPoint from = point({static_cast<float>(r.x), static_cast<float>(r.y)});
    return snap(PixelBox{from.x, from.y, r.w * by, r.h * by});
  };
  // One overload for each kind of command: a kind added to DrawCommand will not compile here until
  // it is given one.
  struct Stretch {
    decltype(point)& at;
    decltype(rect)& area;
    float by;
    void operator()(DrawFill& fill) const { fill.to = area(fill.to); }
    void operator()(DrawClip& clip) const {
      if (clip.to) clip.to = area(*clip.to);
    }
    void operator()(DrawPicture& picture) const {
      // Read before `to` is scaled below: it keeps the picture made at its resting size. A size
      // that was set earlier is left alone.
      if (picture.madeWidth <= 0) {
        picture.madeWidth = picture.to.w;
        picture.madeHeight = picture.to.h;
      }
      picture.to = area(picture.to);
    }
    void operator()(DrawText& text) const {
      PixelPoint pen = at({text.x, text.y});
      text.x = pen.x;
      text.y = pen.y;
      text.width *= by;
      text.height *= by;
      // The font's pixel size stays as it is, so the same letters are reused at each step of the
      // easing and merely drawn larger or smaller.
      text.stretch *= by;
    }
    void operator()(DrawLine& line) const {
      for (PixelPoint& p : line.points) p = at(p);
      line.thickness *= by;
      line.dash *= by;
      line.gap *= by;
    }
    void operator()(DrawDisc& disc) const {
      disc.centre = at(disc.centre);
      disc.radius *= by;
    }
  };
  for (std::size_t i = first; i < commands_.size(); ++i)
    std::visit(Stretch{point, rect, by}, commands_[i]);
}

void Drawing::drawImage(const Object& object, const ImagePart& image, PixelRect to, PixelRect made,
                        const Context& context, bool pressed) {
  if (!image.picture || empty(to)) return;
  // A fill of 1 or more needs no clip and is drawn like an ordinary image.
  bool filled = image.fillMethod != FillMethod::None && image.fill < 1;
  if (filled && image.fill <= 0) return;
  Color color = pressed && object.buttonPart() ? shade(image.color, pressedShade) : image.color;
  if (filled) {
    // The picture keeps its full rect and a clip shows part of it, so a gauge is revealed and not
    // squeezed. At 200 pixels and a fill of 0.25 the part is 50 wide, starting 150 further right
    // when filled from the end.
    PixelRect part = to;
    if (image.fillMethod == FillMethod::Horizontal) {
      part.w = static_cast<int>(std::lround(to.w * image.fill));
      if (image.fillFromEnd) part.x = to.x + to.w - part.w;
    } else {
      part.h = static_cast<int>(std::lround(to.h * image.fill));
      if (!image.fillFromEnd) part.y = to.y + to.h - part.h;  // vertical fills rise from the bottom
    }
    // A new clip replaces the one before, so the canvas's limit has to be worked into it.
    std::optional<PixelRect> visible = intersection(part, canvas_);
    if (!visible) return;
    clip(visible);
  }
  if (DrawPicture* drawn = picture(to, made, color, context)) {
    const platform::Sprite& sprite = *image.picture;
    drawn->path = sprite.path;
    drawn->look = context.disabled ? Look::Disabled : Look::Plain;
    float border = image.slice;
    // The picture must be larger than both borders together, so that something is left in the
    // middle to stretch.
    if (border > 0 && sprite.width > 2 * border && sprite.height > 2 * border) {
      // Pixels per unit of the picture: the object's own scale, less where corners would not fit.
      const platform::Vector2& scale = context.restScale;
      float unit = viewport_.scale * std::min(std::abs(scale.x), std::abs(scale.y));
      drawn->border = border;
      // Two borders have to fit in each direction: a border of 20 in a picture made 30 pixels wide
      // allows at most 30 / 40 = 0.75 pixels per unit, or 15 pixels a corner.
      drawn->unit = std::min({unit, made.w / (2 * border), made.h / (2 * border)});
    }
  }
  // Puts back the canvas's limit for what follows. There is no return between setting the narrower
  // clip and here, even when picture() drew nothing.
  if (filled) clip(canvas_);
}

// The SVG is generated at the resting size and stretched over `to`, so its text stays the same
// through an easing. The outline is kept at least a pixel wide on small surfaces.
void Drawing::drawPlainButton(PixelRect to, PixelRect made, const Context& context, bool pressed) {
  if (empty(to) || empty(made)) return;
  Color fill = context.disabled ? unusableFill : usableFill;
  if (pressed) fill = shade(fill, pressedShade);
  float outline = std::max(1.0f, 4 * viewport_.scale);
  if (DrawPicture* drawn = picture(to, made, Color{}, context))
    drawn->svg = roundedBox(made.w, made.h, fill, outline);
}

// Fits the largest pill of 1.8 to 1 and centres it. A box of 90 by 100 gives a height of min(100,
// 50) = 50 and a width of 90, set 25 pixels down.
PixelBox Drawing::switchBox(PixelBox box) {
  float height = std::min(box.h, box.w / 1.8f);
  float width = height * 1.8f;
  return PixelBox{box.x + (box.w - width) / 2, box.y + (box.h - height) / 2, width, height};
}

void Drawing::drawSwitch(const TogglePart& toggle, PixelBox box, PixelBox restBox,
                         const Context& context) {
  PixelRect to = snap(switchBox(box)), made = snap(switchBox(restBox));
  if (empty(to) || empty(made)) return;
  float outline = std::max(1.0f, 4 * viewport_.scale);
  // A copy, so that the fading of an unusable switch does not reach the object's text, which is
  // drawn with the original context.
  Context shown = context;
  if (!toggle.interactable()) shown.alpha *= 0.55f;
  if (DrawPicture* drawn = picture(to, made, Color{}, shown))
    drawn->svg = switchDrawing(made.w, made.h, toggle.on, outline);
}

void Drawing::drawTrack(const SliderPart& slider, PixelBox box, const Context& context) {
  float span = slider.maximum - slider.minimum;
  // From 0 to 10, a value of 4 gives 0.4. An empty or reversed range puts the knob at the start
  // and avoids dividing by zero.
  float t = span > 0 ? (slider.current - slider.minimum) / span : 0;
  float outline = std::max(1.0f, 4 * viewport_.scale);
  float thickness = (slider.vertical ? box.w : box.h) * 0.3f;
  PixelBox track = slider.vertical
                       ? PixelBox{box.x + (box.w - thickness) / 2, box.y, thickness, box.h}
                       : PixelBox{box.x, box.y + (box.h - thickness) / 2, box.w, thickness};
  PixelRect trackRect = snap(track);
  if (!empty(trackRect)) {
    if (DrawPicture* drawn = picture(trackRect, Color{}, context))
      drawn->svg = roundedBox(trackRect.w, trackRect.h, unusableFill, outline);
  }
  float knob = slider.vertical ? box.w * 0.8f : box.h * 0.8f;
  float x = slider.vertical ? box.x + box.w / 2 : box.x + t * box.w;
  // Pixels run downwards, so a vertical slider turns t round to have its maximum at the top. The
  // knob's centre travels the full length, and half the knob reaches past the box at either end.
  float y = slider.vertical ? box.y + (1 - t) * box.h : box.y + box.h / 2;
  PixelRect knobRect = snap(PixelBox{x - knob / 2, y - knob / 2, knob, knob});
  Color fill = slider.interactable() ? usableFill : unusableFill;
  if (!empty(knobRect)) {
    if (DrawPicture* drawn = picture(knobRect, Color{}, context))
      drawn->svg = roundedBox(knobRect.w, knobRect.h, fill, outline);
  }
}

// Gives the visible shape and its corner radius in pixels, for the hover veil and the ring to
// follow. It uses the scale shown and not the resting one, since both are drawn round the object
// as it is now.
Drawing::Outline Drawing::outlineOf(const Object& object, const Context& context) const {
  PixelBox box = boxOf(object, context);
  if (object.togglePart()) {
    PixelBox pill = switchBox(box);
    return {pill, pill.h / 2};
  }
  if (const ImagePart* image = object.imagePart(); image && image->picture) {
    const platform::Sprite& sprite = *image->picture;
    if (sprite.width <= 0 || sprite.height <= 0) return {box, 0};
    float border = image->slice;
    // A plain stretched picture may scale differently in x and y, and the smaller scale is taken
    // for its corners. A nine-piece picture uses its border's scale instead, limited as in
    // drawImage.
    float unit = std::min(box.w / sprite.width, box.h / sprite.height);
    if (border > 0 && sprite.width > 2 * border && sprite.height > 2 * border) {
      float own = viewport_.scale * std::min(std::abs(context.scale.x), std::abs(context.scale.y));
      unit = std::min({own, box.w / (2 * border), box.h / (2 * border)});
    }
    return {box, sprite.corner * unit};
  }
  if (object.buttonPart()) return {box, std::min(box.w, box.h) * plainButtonRounding};
  return {box, 0};
}

void Drawing::drawHover(const Object& object, const Context& context) {
  const ButtonPart* button = object.buttonPart();
  // context.disabled is tested as well, since the button may itself be usable but sit inside a
  // control that is not.
  if (!button || !button->interactable() || context.disabled) return;
  Outline outline = outlineOf(object, context);
  // Inside the picture's dark outline and its shadow, so that only the face lightens.
  float inset =
      6 * viewport_.scale * std::min(std::abs(context.scale.x), std::abs(context.scale.y));
  const PixelBox& box = outline.box;
  // Leaves one inset at the top and two at the bottom: a box 100 high with an inset of 6 gives a
  // veil 82 high with 12 pixels free below it.
  PixelRect to = snap(PixelBox{box.x + inset, box.y + inset, box.w - 2 * inset, box.h - 3 * inset});
  if (empty(to)) return;
  float radius = std::max(0.0f, outline.corner - inset);
  if (DrawPicture* drawn = picture(to, Color{}, context))
    drawn->svg = veil(to.w, to.h, std::min(radius, std::min(to.w, to.h) / 2.0f));
}

void Drawing::drawRing(const Object& focused) {
  // An object that was not visited this frame, or is fully faded, gets no ring.
  auto found = contexts_.find(&focused);
  if (found == contexts_.end() || found->second.alpha <= 0) return;
  Outline outline = outlineOf(focused, found->second);
  const PixelBox& box = outline.box;
  float thickness = std::max(6.0f, 18 * viewport_.scale);
  float gap = std::max(1.0f, 3 * viewport_.scale);
  float grow = thickness + gap;
  // Kept whole on the canvas: at its edge the band moves in over the control's rim instead.
  std::optional<PixelRect> to = intersection(
      snap(PixelBox{box.x - grow, box.y - grow, box.w + 2 * grow, box.h + 2 * grow}), canvas_);
  if (!to) return;
  // Along the middle of the band, at the same distance from the outline all round.
  float radius = outline.corner + gap + thickness / 2;
  PixelRect inner = snap(box);
  // Tested against the ring's whole rect, its hollow middle included, so another object's words
  // inside the control also bring the ring in.
  if (coversOthersText(focused, *to)) {
    // Outside, it would hide a neighbour's words: drawn over the control's own rim instead, no
    // wider than the margin that its own words leave.
    thickness = std::max(2.0f, std::min(thickness, ownMargin(focused, inner)));
    radius = std::max(0.0f, outline.corner - thickness / 2);
    to = intersection(inner, canvas_);
    if (!to) return;
  }
  // The stroke's middle line spans the rect less one thickness. Its radius may be at most half of
  // that, or the corners would overlap.
  float shortest = static_cast<float>(std::min(to->w, to->h)) - thickness;
  DrawPicture& drawn = commands_.add<DrawPicture>();
  drawn.to = *to;
  drawn.svg = focusRing(to->w, to->h, std::min(radius, shortest / 2), thickness);
}

namespace {

// An object counts as within itself, so a control's own text is treated like that of its
// descendants.
bool within(const Object& object, const Object& control) {
  for (const Object* o = &object; o; o = o->parent())
    if (o == &control) return true;
  return false;
}

}  // namespace

bool Drawing::coversOthersText(const Object& focused, const PixelRect& ring) const {
  for (const NotedText& text : texts_)
    if (!within(*text.object, focused) && intersection(text.box, ring)) return true;
  return false;
}

// The smallest distance from the rim to the box of one of the control's own texts. Without any
// text it is half the shorter side. It goes negative where words stick out, and the caller then
// uses its least thickness.
float Drawing::ownMargin(const Object& focused, const PixelRect& inner) const {
  float margin = static_cast<float>(std::min(inner.w, inner.h)) / 2;
  for (const NotedText& text : texts_) {
    if (!within(*text.object, focused)) continue;
    const PixelRect& t = text.box;
    margin = std::min({margin, static_cast<float>(t.x - inner.x), static_cast<float>(t.y - inner.y),
                       static_cast<float>(inner.x + inner.w - t.x - t.w),
                       static_cast<float>(inner.y + inner.h - t.y - t.h)});
  }
  return margin;
}

void Drawing::drawParticles(const Object& object, const ParticlePart& particles,
                            const Context& context) {
  if (particles.particles.empty()) return;
  float unit = viewport_.scale * (std::abs(context.scale.x) + std::abs(context.scale.y)) / 2;
  // A tiny dot still gets one pixel, so it does not vanish on small surfaces.
  int diameter = std::max(1, static_cast<int>(std::lround(particles.size * unit)));
  platform::Vector2 area = particles.fitToObject ? object.size : particles.area;
  // The simulation keeps centres inside the area; the whole dot should stay inside too.
  float limitX = std::max(area.x / 2 - particles.size / 2, 0.0f);
  // An area of 100 and a dot of 10 keep centres within 45 of the middle. Where the dot is larger
  // than the area the limit is 0, which puts it in the middle.
  float limitY = std::max(area.y / 2 - particles.size / 2, 0.0f);
  for (const Particle& particle : particles.particles) {
    platform::Vector2 local = particle.position;
    if (particles.contained) {
      local.x = std::clamp(local.x, -limitX, limitX);
      local.y = std::clamp(local.y, -limitY, limitY);
    }
    platform::Vector2 turned =
        rotate({local.x * context.scale.x, local.y * context.scale.y}, context.rotation);
    platform::Vector2 centre =
        viewport_.toPixels({context.origin.x + turned.x, context.origin.y + turned.y});
    // A particle without a lifetime keeps its first colour, and one older than its lifetime stays
    // at the end colour.
    float life = particle.lifetime > 0 ? std::min(particle.age / particle.lifetime, 1.0f) : 0;
    Color color = mix(particles.color, particles.endColor, life);
    // The corner is rounded but the diameter stays fixed. Snapping by edges would make a drifting
    // dot flicker between two sizes.
    PixelRect to{static_cast<int>(std::lround(centre.x - diameter / 2.0f)),
                 static_cast<int>(std::lround(centre.y - diameter / 2.0f)), diameter, diameter};
    if (DrawPicture* drawn = picture(to, color, context))
      drawn->svg = particles.outlined ? rimmedDot : dot;
  }
}

// The made size is recorded where it differs from `to`. At rest both fields stay 0 and the picture
// is made at the size of `to`.
DrawPicture* Drawing::picture(PixelRect to, PixelRect made, Color tint, const Context& context) {
  DrawPicture* drawn = picture(to, tint, context);
  if (drawn && (made.w != to.w || made.h != to.h)) {
    drawn->madeWidth = made.w;
    drawn->madeHeight = made.h;
  }
  return drawn;
}

// Returns null when the alpha rounds to 0, so callers check before filling in the path or SVG. The
// pointer holds until the next command is added.
DrawPicture* Drawing::picture(PixelRect to, Color tint, const Context& context) {
  tint.a = channel(tint.a * context.alpha);
  if (tint.a == 0) return nullptr;
  DrawPicture& drawn = commands_.add<DrawPicture>();
  drawn.to = to;
  drawn.tint = tint;
  drawn.rotation = context.rotation;
  // boxOf dropped the sign of the scale, and it comes back here as a flip.
  drawn.flipX = context.scale.x < 0;
  drawn.flipY = context.scale.y < 0;
  return &drawn;
}

// Clips do not nest: each replaces the last, so code that narrows one sets canvas_ again
// afterwards.
void Drawing::clip(std::optional<PixelRect> to) { commands_.add<DrawClip>().to = to; }

}  // namespace engine
