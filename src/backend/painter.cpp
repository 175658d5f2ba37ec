#include "backend/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/layout.h"

namespace backend {
namespace {

constexpr engine::Color letterbox{0x10, 0x19, 0x28, 255};
constexpr engine::Color background{0x1B, 0x2A, 0x41, 255};
constexpr engine::Color disabledLabel{0x2A, 0x30, 0x3B, 255};
constexpr float pressedShade = 0.8f;

platform::Vector2 rotate(platform::Vector2 v, float degrees) {
  if (degrees == 0) return v;
  float radians = degrees * std::numbers::pi_v<float> / 180;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

SDL_Rect snap(const SDL_FRect& box) {
  int left = static_cast<int>(std::lround(box.x));
  int top = static_cast<int>(std::lround(box.y));
  int right = static_cast<int>(std::lround(box.x + box.w));
  int bottom = static_cast<int>(std::lround(box.y + box.h));
  return SDL_Rect{left, top, right - left, bottom - top};
}

std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0l, 255l));
}

engine::Color shade(engine::Color color, float by) {
  return {channel(color.r * by), channel(color.g * by), channel(color.b * by), color.a};
}

engine::Color mix(engine::Color a, engine::Color b, float t) {
  auto part = [t](std::uint8_t from, std::uint8_t to) {
    return channel(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
  };
  return {part(a.r, b.r), part(a.g, b.g), part(a.b, b.b), part(a.a, b.a)};
}

std::string hex(engine::Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
  return text;
}

std::string number(float value) { return std::to_string(std::round(value * 100) / 100); }

// A rounded box in the app's style: flat fill, dark outline, one soft highlight.
std::string roundedBox(int width, int height, engine::Color fill, float outline) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  float radius = std::min(w, h) * 0.25f;
  float inset = outline / 2;
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(w) + " " + number(h) +
         "\"><rect x=\"" + number(inset) + "\" y=\"" + number(inset) + "\" width=\"" +
         number(w - outline) + "\" height=\"" + number(h - outline) + "\" rx=\"" + number(radius) +
         "\" fill=\"" + hex(fill) + "\" stroke=\"#1E2633\" stroke-width=\"" + number(outline) +
         "\"/><rect x=\"" + number(radius * 0.6f) + "\" y=\"" + number(outline * 2) +
         "\" width=\"" + number(w - radius * 1.2f) + "\" height=\"" + number(h * 0.16f) +
         "\" rx=\"" + number(h * 0.08f) + "\" fill=\"#FFFFFF\" fill-opacity=\"0.28\"/></svg>";
}

std::string switchDrawing(int width, int height, bool on, float outline) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  float knob = h / 2 - outline * 1.5f;
  std::string track = on ? "#F29E4C" : "#A7AFBC";
  float knobX = on ? w - h / 2 : h / 2;
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(w) + " " + number(h) +
         "\"><rect x=\"" + number(outline / 2) + "\" y=\"" + number(outline / 2) + "\" width=\"" +
         number(w - outline) + "\" height=\"" + number(h - outline) + "\" rx=\"" +
         number(h / 2 - outline / 2) + "\" fill=\"" + track +
         "\" stroke=\"#1E2633\" stroke-width=\"" + number(outline) + "\"/><circle cx=\"" +
         number(knobX) + "\" cy=\"" + number(h / 2) + "\" r=\"" + number(knob) +
         "\" fill=\"#F4F1E8\" stroke=\"#1E2633\" stroke-width=\"" + number(outline) + "\"/></svg>";
}

const std::string dot =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<circle cx=\"50\" cy=\"50\" r=\"49\" fill=\"#FFFFFF\"/></svg>";

}  // namespace

Painter::Painter(SDL_Renderer* renderer, const engine::ResourceStore& resources)
    : renderer_(renderer), pictures_(renderer, resources), text_(renderer) {}

void Painter::draw(const engine::World& world, const engine::Object* pressed) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  viewport_ = Viewport::fit(width, height);
  clipTo(nullptr);
  SDL_SetRenderDrawColor(renderer_, letterbox.r, letterbox.g, letterbox.b, 255);
  SDL_RenderClear(renderer_);
  canvas_ = snap(SDL_FRect{viewport_.left, viewport_.top, viewport_.width(), viewport_.height()});
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, 255);
  SDL_RenderFillRect(renderer_, &canvas_);
  clipTo(&canvas_);

  contexts_.clear();
  for (engine::Object* object : engine::drawOrder(world)) {
    Context context = contextOf(*object);
    contexts_[object] = context;
    if (context.alpha > 0) drawObject(*object, context, object == pressed);
  }
  clipTo(nullptr);
  pictures_.endFrame();
  text_.endFrame();
}

Painter::Context Painter::contextOf(const engine::Object& object) const {
  Context parent;
  if (const engine::Object* up = object.parent()) {
    if (auto found = contexts_.find(up); found != contexts_.end()) parent = found->second;
  }
  engine::Pose pose = object.animatorPart() ? object.animatorPart()->pose() : engine::Pose{};
  platform::Vector3 position = object.localPosition();
  platform::Vector3 scale = object.localScale();
  platform::Vector2 local{(position.x + pose.offset.x) * parent.scale.x,
                          (position.y + pose.offset.y) * parent.scale.y};
  platform::Vector2 turned = rotate(local, parent.rotation);
  Context context;
  context.origin = {parent.origin.x + turned.x, parent.origin.y + turned.y};
  context.scale = {parent.scale.x * scale.x * pose.scale, parent.scale.y * scale.y * pose.scale};
  context.rotation = parent.rotation + pose.rotation;
  context.alpha = parent.alpha * std::clamp(pose.alpha, 0.0f, 1.0f);
  bool unusable = (object.buttonPart() && !object.buttonPart()->interactable()) ||
                  (object.togglePart() && !object.togglePart()->interactable());
  context.disabled = parent.disabled || unusable;
  return context;
}

SDL_FRect Painter::boxOf(const engine::Object& object, const Context& context) const {
  platform::Vector2 size = object.size;
  const engine::ImagePart* image = object.imagePart();
  if ((size.x == 0 || size.y == 0) && image && image->picture)
    size = {image->picture->width, image->picture->height};
  float k = viewport_.scale;
  float width = std::abs(size.x * context.scale.x) * k;
  float height = std::abs(size.y * context.scale.y) * k;
  platform::Vector2 centre = viewport_.toPixels(context.origin);
  return SDL_FRect{centre.x - width / 2, centre.y - height / 2, width, height};
}

void Painter::drawObject(const engine::Object& object, const Context& context, bool pressed) {
  SDL_FRect box = boxOf(object, context);
  if (const engine::ImagePart* image = object.imagePart()) {
    drawImage(object, *image, snap(box), context, pressed);
  } else if (object.buttonPart()) {
    drawPlainButton(snap(box), context, pressed);
  }
  if (const engine::TogglePart* toggle = object.togglePart()) drawSwitch(*toggle, box, context);
  if (const engine::SliderPart* slider = object.sliderPart();
      slider && !object.imagePart() && !slider->handle)
    drawTrack(*slider, box, context);
  if (const engine::ParticlePart* particles = object.particlePart())
    drawParticles(object, *particles, context);
  if (const engine::TextPart* text = object.textPart()) {
    engine::Color color = text->color;
    if (context.disabled) color = {disabledLabel.r, disabledLabel.g, disabledLabel.b, color.a};
    color.a = channel(color.a * context.alpha);
    text_.draw(*text, box, viewport_.scale * std::abs(context.scale.y), color);
  }
}

void Painter::drawImage(const engine::Object& object, const engine::ImagePart& image, SDL_Rect to,
                        const Context& context, bool pressed) {
  if (!image.picture || to.w <= 0 || to.h <= 0) return;
  bool filled = image.fillMethod != engine::FillMethod::None && image.fill < 1;
  if (filled && image.fill <= 0) return;
  Look look = context.disabled ? Look::Disabled : Look::Plain;
  engine::Color color =
      pressed && object.buttonPart() ? shade(image.color, pressedShade) : image.color;
  if (filled) {
    SDL_Rect part = to;
    if (image.fillMethod == engine::FillMethod::Horizontal) {
      part.w = static_cast<int>(std::lround(to.w * image.fill));
      if (image.fillFromEnd) part.x = to.x + to.w - part.w;
    } else {
      part.h = static_cast<int>(std::lround(to.h * image.fill));
      if (!image.fillFromEnd) part.y = to.y + to.h - part.h;  // vertical fills rise from the bottom
    }
    SDL_Rect visible{};
    if (!SDL_IntersectRect(&part, &canvas_, &visible)) return;
    clipTo(&visible);
  }
  if (image.slice > 0) {
    drawSliced(image, to, context, look, color);
  } else if (const Raster* raster = pictures_.sprite(image.picture->path, to.w, to.h, look)) {
    copy(*raster, nullptr, to, color, context);
  }
  if (filled) clipTo(&canvas_);
}

void Painter::drawSliced(const engine::ImagePart& image, SDL_Rect to, const Context& context,
                         Look look, engine::Color color) {
  const platform::Sprite& sprite = *image.picture;
  float border = image.slice;
  const Raster* raster = nullptr;
  if (sprite.width > 2 * border && sprite.height > 2 * border) {
    // Pixels per unit of the picture: the object's own scale, less where corners would not fit.
    float unit = viewport_.scale * std::min(std::abs(context.scale.x), std::abs(context.scale.y));
    unit = std::min({unit, to.w / (2 * border), to.h / (2 * border)});
    raster = pictures_.sliced(sprite.path, to.w, to.h, border, unit, look);
  } else {
    raster = pictures_.sprite(sprite.path, to.w, to.h, look);
  }
  if (raster) copy(*raster, nullptr, to, color, context);
}

void Painter::drawPlainButton(SDL_Rect to, const Context& context, bool pressed) {
  if (to.w <= 0 || to.h <= 0) return;
  engine::Color fill = context.disabled ? engine::Color{0xA7, 0xAF, 0xBC, 255}
                                        : engine::Color{0xF2, 0x9E, 0x4C, 255};
  if (pressed) fill = shade(fill, pressedShade);
  float outline = std::max(1.0f, 4 * viewport_.scale);
  if (const Raster* raster = pictures_.drawing(roundedBox(to.w, to.h, fill, outline), to.w, to.h))
    copy(*raster, nullptr, to, engine::Color{}, context);
}

void Painter::drawSwitch(const engine::TogglePart& toggle, SDL_FRect box, const Context& context) {
  float height = std::min(box.h, box.w / 1.8f);
  float width = height * 1.8f;
  SDL_Rect to =
      snap(SDL_FRect{box.x + (box.w - width) / 2, box.y + (box.h - height) / 2, width, height});
  if (to.w <= 0 || to.h <= 0) return;
  float outline = std::max(1.0f, 4 * viewport_.scale);
  const Raster* raster =
      pictures_.drawing(switchDrawing(to.w, to.h, toggle.on, outline), to.w, to.h);
  if (!raster) return;
  Context shown = context;
  if (!toggle.interactable()) shown.alpha *= 0.55f;
  copy(*raster, nullptr, to, engine::Color{}, shown);
}

void Painter::drawTrack(const engine::SliderPart& slider, SDL_FRect box, const Context& context) {
  float span = slider.maximum - slider.minimum;
  float t = span > 0 ? (slider.current - slider.minimum) / span : 0;
  float outline = std::max(1.0f, 4 * viewport_.scale);
  float thickness = (slider.vertical ? box.w : box.h) * 0.3f;
  SDL_FRect track = slider.vertical
                        ? SDL_FRect{box.x + (box.w - thickness) / 2, box.y, thickness, box.h}
                        : SDL_FRect{box.x, box.y + (box.h - thickness) / 2, box.w, thickness};
  SDL_Rect trackRect = snap(track);
  if (const Raster* raster =
          pictures_.drawing(roundedBox(trackRect.w, trackRect.h, {0xA7, 0xAF, 0xBC, 255}, outline),
                            trackRect.w, trackRect.h))
    copy(*raster, nullptr, trackRect, engine::Color{}, context);
  float knob = slider.vertical ? box.w * 0.8f : box.h * 0.8f;
  float x = slider.vertical ? box.x + box.w / 2 : box.x + t * box.w;
  float y = slider.vertical ? box.y + (1 - t) * box.h : box.y + box.h / 2;
  SDL_Rect knobRect = snap(SDL_FRect{x - knob / 2, y - knob / 2, knob, knob});
  engine::Color fill = slider.interactable() ? engine::Color{0xF2, 0x9E, 0x4C, 255}
                                             : engine::Color{0xA7, 0xAF, 0xBC, 255};
  if (const Raster* raster = pictures_.drawing(roundedBox(knobRect.w, knobRect.h, fill, outline),
                                               knobRect.w, knobRect.h))
    copy(*raster, nullptr, knobRect, engine::Color{}, context);
}

void Painter::drawParticles(const engine::Object& object, const engine::ParticlePart& particles,
                            const Context& context) {
  if (particles.particles.empty()) return;
  float unit = viewport_.scale * (std::abs(context.scale.x) + std::abs(context.scale.y)) / 2;
  int diameter = std::max(1, static_cast<int>(std::lround(particles.size * unit)));
  const Raster* raster = pictures_.drawing(dot, diameter, diameter);
  if (!raster) return;
  platform::Vector2 area = particles.fitToObject ? object.size : particles.area;
  // The simulation keeps centres inside the area; the whole dot should stay inside too.
  float limitX = std::max(area.x / 2 - particles.size / 2, 0.0f);
  float limitY = std::max(area.y / 2 - particles.size / 2, 0.0f);
  for (const engine::Particle& particle : particles.particles) {
    platform::Vector2 local = particle.position;
    if (particles.contained) {
      local.x = std::clamp(local.x, -limitX, limitX);
      local.y = std::clamp(local.y, -limitY, limitY);
    }
    platform::Vector2 turned =
        rotate({local.x * context.scale.x, local.y * context.scale.y}, context.rotation);
    platform::Vector2 centre =
        viewport_.toPixels({context.origin.x + turned.x, context.origin.y + turned.y});
    float life = particle.lifetime > 0 ? std::min(particle.age / particle.lifetime, 1.0f) : 0;
    engine::Color color = mix(particles.color, particles.endColor, life);
    SDL_Rect to{static_cast<int>(std::lround(centre.x - diameter / 2.0f)),
                static_cast<int>(std::lround(centre.y - diameter / 2.0f)), diameter, diameter};
    copy(*raster, nullptr, to, color, context);
  }
}

void Painter::copy(const Raster& raster, const SDL_Rect* from, const SDL_Rect& to,
                   engine::Color color, const Context& context) {
  std::uint8_t alpha = channel(color.a * context.alpha);
  if (alpha == 0) return;
  SDL_SetTextureColorMod(raster.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(raster.texture, alpha);
  bool blend = !raster.opaque || alpha < 255;
  SDL_SetTextureBlendMode(raster.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  int flip = (context.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
             (context.scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
  if (context.rotation == 0 && flip == 0) {
    SDL_RenderCopy(renderer_, raster.texture, from, &to);
  } else {
    SDL_RenderCopyEx(renderer_, raster.texture, from, &to, -context.rotation, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
  }
}

void Painter::clipTo(const SDL_Rect* area) { SDL_RenderSetClipRect(renderer_, area); }

}  // namespace backend
