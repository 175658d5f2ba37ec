/*
 * Carries out a frame's list of draw commands on an SDL renderer and, where a software surface is
 * set, writes many of the pixels onto that surface itself. compose makes the list, paint sorts out
 * what later commands hide and passes the rest to the execute overload for its type, and endFrame
 * closes the frame. changes and paintChanges take the same path, but run paint once for each
 * damaged rectangle and keep the painted list for the next comparison. The direct writes flush the
 * renderer first, since its queued commands would otherwise land on top of them, and fall back to
 * the renderer when the blending helpers refuse.
 */
#include "backend/painter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <variant>

#include "backend/strokes.h"
#include "backend/surface_blend.h"

namespace backend {
namespace {

SDL_Rect rectOf(const engine::PixelRect& rect) { return SDL_Rect{rect.x, rect.y, rect.w, rect.h}; }

}  // namespace

Painter::Painter(SDL_Renderer* renderer, const engine::ResourceStore& resources)
    : renderer_(renderer), pictures_(renderer, resources), text_(renderer) {}

// Leaves shown_ as it was, so a call to changes after this compares with an older frame unless it
// is told to take the whole.
void Painter::draw(const engine::World& world, engine::PointerLook pointer) {
  paint(compose(world, pointer));
  endFrame();
}

const std::vector<engine::DrawCommand>& Painter::compose(const engine::World& world,
                                                         engine::PointerLook pointer) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const std::vector<engine::DrawCommand>& commands = drawing_.draw(world, pointer, width, height);
  prepareGrowth(commands);
  return commands;
}

// Entries are matched by place, not looked up by path: a picture that appears early in the list
// shifts the later ones, whose entries then start afresh with no known step.
void Painter::prepareGrowth(const std::vector<engine::DrawCommand>& commands) {
  // A step larger than this is a jump, not a growth that goes on.
  constexpr int largestStep = 64;
  std::vector<engine::DrawCommand> ahead;
  std::size_t place = 0;  // among the pictures of files, in the order the frame draws them
  for (const engine::DrawCommand& command : commands) {
    const auto* picture = std::get_if<engine::DrawPicture>(&command);
    if (!picture || picture->path.empty()) continue;
    if (place == growths_.size()) growths_.emplace_back();
    Growth& growth = growths_[place++];
    int width = picture->width(), height = picture->height();
    int wider = width - growth.width, taller = height - growth.height;
    bool same = growth.path == picture->path;
    // For another path the differences above were taken from an unrelated picture, so they are
    // dropped and the steps start at zero.
    if (!same) growth = Growth{picture->path, width, height, 0, 0};
    if (!same || (wider == 0 && taller == 0)) continue;
    growth.width = width;
    // A picture last seen at 40x40 and now at 42x41 gets the steps 2 and 1, and the loop below
    // asks for 44x41, 42x42 and 44x42. While it stays at 42x41 nothing more is asked for.
    growth.height = height;
    // Width and height grow by whole pixels, each in its own frames: the last step of each.
    if (wider != 0) growth.widthStep = wider;
    if (taller != 0) growth.heightStep = taller;
    if (std::abs(growth.widthStep) > largestStep || std::abs(growth.heightStep) > largestStep)
      continue;
    // The sizes a step of either or both ahead, made while the frames wait for their time.
    for (auto [across, down] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
      engine::DrawPicture next = *picture;
      next.madeWidth = next.madeHeight = 0;
      next.to.w = width + across * growth.widthStep;
      next.to.h = height + down * growth.heightStep;
      // A shrinking picture has negative steps, which could take its next size to zero or below.
      if (next.to.w > 0 && next.to.h > 0) ahead.emplace_back(std::move(next));
    }
  }
  // Drops the entries left over from a frame that drew more pictures of files.
  growths_.resize(place);
  if (!ahead.empty()) pictures_.prepare(ahead, true);
}

void Painter::paint(const std::vector<engine::DrawCommand>& commands,
                    std::optional<engine::PixelRect> within) {
  lastDrawing_.raster = nullptr;  // textures may have gone since the last frame
  within_ = within;
  // The frame's first command fills the whole target, in part as in whole: nothing of what was
  // there is left to clear.
  std::vector<bool> skipped = hidden(commands, within);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const engine::DrawCommand& command = commands[i];
    if (skipped[i]) continue;
    // A clip command runs even when it lies outside `within`, because it sets the state under
    // which the commands after it are drawn.
    if (within && !std::holds_alternative<engine::DrawClip>(command) &&
        !engine::overlap(engine::extentOf(command), *within))
      continue;
    auto cut = std::find_if(cutFills_.begin(), cutFills_.end(),
                            [i](const CutFill& each) { return each.command == i; });
    if (cut != cutFills_.end()) {
      // The colour was already worked out by fillOf, tint included, so a picture of one colour is
      // painted here as plain fills too.
      for (const engine::PixelRect& part : cut->parts) execute(engine::DrawFill{part, cut->colour});
      continue;
    }
    std::visit([this](const auto& each) { execute(each); }, command);
  }
  // The list may end with a clip still set, which would otherwise cut whatever is drawn next on
  // this renderer.
  SDL_RenderSetClipRect(renderer_, nullptr);
  within_.reset();
}

engine::Damage Painter::changes(const engine::World& world, engine::PointerLook pointer,
                                bool whole) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  // Only the address is kept, and the next compose ends the list's validity, so paintChanges has
  // to come before any other compose or draw.
  composed_ = &compose(world, pointer);
  if (whole) return engine::Damage{.whole = true, .rects = {}};
  return engine::damageBetween(
      shown_, *composed_, {0, 0, width, height},
      [this](const engine::DrawPicture& picture) { return cover(picture); });
}

void Painter::paintChanges(const engine::Damage& damage) {
  // Without damage the target already shows this frame, so shown_ can stay as it is.
  if (!composed_ || damage.none()) return;
  if (damage.whole) paint(*composed_);
  for (const engine::PixelRect& rect : damage.rects) paint(*composed_, rect);
  // A copy, because the composed list is not kept beyond the next compose while the comparison
  // needs this one then.
  shown_ = *composed_;
}

void Painter::endFrame() {
  lastDrawing_.raster = nullptr;  // its texture may go now
  pictures_.endFrame();
  text_.endFrame();
}

void Painter::execute(const engine::DrawFill& fill) {
  if (surface_ && fill.color.a > 0 && fill.color.a < 255) {
    SDL_Rect to = rectOf(fill.to);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    // SDL reports an empty rectangle when no clip is set, so whether one is enabled is asked
    // first. A fill wholly outside the clip ends in the else branch with nothing drawn.
    if (!SDL_RenderIsClipEnabled(renderer_) || SDL_IntersectRect(&to, &clip, &to)) {
      // What the renderer has queued goes on the surface first.
      SDL_RenderFlush(renderer_);
      if (blendFill(*surface_, to, fill.color)) return;
    } else {
      return;
    }
  }
  SDL_SetRenderDrawColor(renderer_, fill.color.r, fill.color.g, fill.color.b, fill.color.a);
  SDL_SetRenderDrawBlendMode(renderer_,
                             fill.color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_Rect to = rectOf(fill.to);
  SDL_RenderFillRect(renderer_, &to);
}

void Painter::execute(const engine::DrawText& text) {
  if (surface_) {
    TextRenderer::Written written = text_.written(text);
    // No pixels means nothing to write, so the renderer's own path is not tried either.
    if (!written.pixels) return;
    SDL_Rect clip = surfaceClip();
    SDL_RenderFlush(renderer_);
    if (blendCoverageStretched(*surface_, clip, *written.pixels, written.to, text.color)) return;
  }
  text_.draw(text);
}

// Needs surface_ to be set. The whole surface is the starting value because SDL's clip rectangle
// is empty while clipping is off.
SDL_Rect Painter::surfaceClip() const {
  SDL_Rect clip{0, 0, surface_->w, surface_->h};
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &clip);
  return clip;
}

void Painter::execute(const engine::DrawClip& clip) {
  std::optional<engine::PixelRect> limit = clip.to;
  if (within_) {
    // Nothing at all where the two do not meet: an empty clip rect would lift the limit.
    limit = limit ? engine::overlap(*limit, *within_).value_or(engine::PixelRect{0, 0, 0, 0})
                  : *within_;
  }
  SDL_Rect to = limit ? rectOf(*limit) : SDL_Rect{};
  // The single pixel at (-1, -1) lies off the target, so clipping stays on and lets nothing
  // through.
  if (limit && (limit->w <= 0 || limit->h <= 0)) to = SDL_Rect{-1, -1, 1, 1};
  SDL_RenderSetClipRect(renderer_, limit ? &to : nullptr);
}

const Raster* Painter::raster(const engine::DrawPicture& picture) {
  int width = picture.width(), height = picture.height();
  if (picture.svg.empty()) {
    if (picture.border > 0)
      return pictures_.sliced(picture.path, width, height, picture.border, picture.unit,
                              picture.look);
    return pictures_.sprite(picture.path, width, height, picture.look);
  }
  // The sizes are compared before the SVG text, so the longer comparison is made only when they
  // match. A null raster is not remembered as an answer: the next call asks again.
  if (!lastDrawing_.raster || lastDrawing_.width != width || lastDrawing_.height != height ||
      lastDrawing_.svg != picture.svg) {
    lastDrawing_.raster = pictures_.drawing(picture.svg, width, height);
    lastDrawing_.svg = picture.svg;
    lastDrawing_.width = width;
    lastDrawing_.height = height;
  }
  return lastDrawing_.raster;
}

std::vector<bool> Painter::hidden(const std::vector<engine::DrawCommand>& commands,
                                  std::optional<engine::PixelRect> within) {
  // The entries name commands by index, so those of an earlier list would cut the wrong commands
  // of this one.
  cutFills_.clear();
  if (!skipHidden_) return std::vector<bool>(commands.size(), false);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  engine::Hidden found =
      engine::hiddenByCovers(commands, within.value_or(engine::PixelRect{0, 0, width, height}),
                             [this](const engine::DrawPicture& picture) { return cover(picture); });
  // A translucent fill, a dim under a card, blends only what the covers leave of it.
  for (auto& [i, parts] : found.partlySeen) {
    std::optional<engine::DrawFill> fill = fillOf(commands[i]);
    // Other partly hidden commands are drawn in full, and the covers that come later paint over
    // them.
    if (fill && fill->color.a < 255) cutFills_.push_back({i, fill->color, std::move(parts)});
  }
  return std::move(found.hidden);
}

engine::PixelRect Painter::cover(const engine::DrawPicture& picture) {
  // A turned or translucent picture counts as covering nothing, so what lies under it is still
  // drawn. The tint's colour does not matter, as it leaves the opacity alone.
  if (picture.rotation != 0 || picture.tint.a != 255) return {};
  const Raster* drawn = raster(picture);
  if (!drawn) return {};
  return engine::pictureCover(picture, drawn->cover, drawn->width, drawn->height);
}

std::optional<engine::DrawFill> Painter::fillOf(const engine::DrawCommand& command) {
  if (const auto* fill = std::get_if<engine::DrawFill>(&command)) return *fill;
  const auto* picture = std::get_if<engine::DrawPicture>(&command);
  // Turned, the picture would no longer fill an upright rectangle. A flip is no obstacle, since
  // all its pixels are alike.
  if (!picture || picture->rotation != 0) return std::nullopt;
  const Raster* drawn = raster(*picture);
  if (!drawn || !drawn->colour) return std::nullopt;
  // A picture of one colour, tinted as a copy would tint it, is a fill.
  auto times = [](std::uint8_t a, std::uint8_t b) {
    // Rounds down: 200 by 128 is 25600 / 255, giving 100, while a factor of 255 leaves the other
    // unchanged.
    return static_cast<std::uint8_t>(static_cast<unsigned>(a) * b / 255);
  };
  const engine::Color& colour = *drawn->colour;
  const engine::Color& tint = picture->tint;
  return engine::DrawFill{picture->to,
                          {times(colour.r, tint.r), times(colour.g, tint.g),
                           times(colour.b, tint.b), times(colour.a, tint.a)}};
}

void Painter::execute(const engine::DrawPicture& picture) {
  const Raster* drawn = raster(picture);
  if (!drawn) return;
  const engine::Color& tint = picture.tint;
  if (std::optional<engine::DrawFill> fill = fillOf(picture)) {
    execute(*fill);
    return;
  }
  // A texture keeps its modulation between copies, so both are set each time, or a picture drawn
  // again would carry the tint of its last use.
  SDL_SetTextureColorMod(drawn->texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(drawn->texture, tint.a);
  bool blend = !drawn->opaque || tint.a < 255;
  SDL_SetTextureBlendMode(drawn->texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  int flip = (picture.flipX ? SDL_FLIP_HORIZONTAL : 0) | (picture.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_Rect to = rectOf(picture.to);
  // In software a picture is stretched only for a moment, while it eases in or out, taking each
  // pixel's nearest, at a fraction of the cost of SDL's filtering stretch (see blendStretched);
  // a turned one stays smooth.
  if (pictures_.software())
    SDL_SetTextureScaleMode(drawn->texture, picture.rotation == 0 && flip == 0
                                                ? SDL_ScaleModeNearest
                                                : SDL_ScaleModeLinear);
  // blendPicture takes an alpha but no colour, so a coloured tint is left to SDL. With a surface,
  // an upright opaque picture at its own size goes to copyOpaque when its tint is white and full,
  // and to blendPicture when its alpha is 128.
  bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
  bool plain = white && tint.a == 255;
  bool ownSize = to.w == drawn->width && to.h == drawn->height;
  if (picture.rotation == 0 && flip == 0) {
    if (surface_ && plain && ownSize && !blend)
      copyOpaque(*drawn, {0, 0, to.w, to.h}, {to.x, to.y});
    else if (surface_ && plain && ownSize)
      copyAroundCover(*drawn, to);
    else if (!(surface_ && white && blendPicture(*drawn, to, tint.a)))
      SDL_RenderCopy(renderer_, drawn->texture, nullptr, &to);
  } else {
    // SDL turns clockwise for positive angles, hence the minus: the command's rotation counts
    // counterclockwise. With no centre given, the turn is about the middle of the destination.
    SDL_RenderCopyEx(renderer_, drawn->texture, nullptr, &to, -picture.rotation, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
  }
}

void Painter::execute(const engine::DrawLine& line) {
  paintShape(line, line.color, [&line](Coverage& coverage) { coverage.line(line); });
}

void Painter::execute(const engine::DrawDisc& disc) {
  paintShape(disc, disc.color,
             [&disc](Coverage& coverage) { coverage.disc(disc.centre, disc.radius); });
}

template <class Shape>
void Painter::paintShape(const engine::DrawCommand& command, engine::Color colour, Shape shape) {
  if (colour.a == 0) return;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_Rect area = rectOf(engine::extentOf(command)), target{0, 0, width, height};
  if (!SDL_IntersectRect(&area, &target, &area)) return;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&area, &clip, &area)) return;
  }
  // The area is already cut to the target and the clip, so a long line mostly off screen costs
  // only its visible part.
  Coverage coverage(area);
  shape(coverage);
  if (surface_) {
    // What the renderer has queued goes on the surface first.
    SDL_RenderFlush(renderer_);
    if (blendCoverage(*surface_, surfaceClip(), coverage, colour)) return;
  }
  // Reached without a surface or when blending onto it failed: the same coverage becomes a texture
  // used for this one copy.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> mask(maskOf(coverage), SDL_FreeSurface);
  if (!mask) return;
  if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, mask.get())) {
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, texture, nullptr, &area);
    SDL_DestroyTexture(texture);
  }
}

void Painter::copyAroundCover(const Raster& drawn, SDL_Rect to) {
  const engine::PixelRect& middle = drawn.cover;
  // Below this, one blended copy costs less than five copies.
  constexpr int smallest = 64 * 64;
  if (middle.w * middle.h < smallest) {
    SDL_RenderCopy(renderer_, drawn.texture, nullptr, &to);
    return;
  }
  auto copy = [&](SDL_Rect from) {
    // A cover that touches an edge of the picture leaves a strip of no size on that side.
    if (from.w <= 0 || from.h <= 0) return;
    SDL_Rect onto{to.x + from.x, to.y + from.y, from.w, from.h};
    SDL_RenderCopy(renderer_, drawn.texture, &from, &onto);
  };
  const int right = middle.x + middle.w, bottom = middle.y + middle.h;
  // The strips do not overlap, so no pixel is blended twice. For a 200x100 picture with a cover of
  // 150x60 at (10, 20), they are 200x20 above, 200x20 below, 10x60 on the left and 40x60 on the
  // right.
  copy({0, 0, drawn.width, middle.y});
  copy({0, bottom, drawn.width, drawn.height - bottom});
  copy({0, middle.y, middle.x, middle.h});
  copy({right, middle.y, drawn.width - right, middle.h});
  // Comes last because copyOpaque may switch the texture's blending off, and strips queued after
  // that would lose their translucency.
  copyOpaque(drawn, {middle.x, middle.y, middle.w, middle.h}, {to.x + middle.x, to.y + middle.y});
}

// Needs surface_ to be set. On false the caller draws the picture through the renderer instead.
bool Painter::blendPicture(const Raster& drawn, SDL_Rect to, std::uint8_t alpha) {
  void* pixels = nullptr;
  int pitch = 0;
  if (!drawn.readable || SDL_LockTexture(drawn.texture, nullptr, &pixels, &pitch) != 0)
    return false;
  SDL_RenderFlush(renderer_);
  bool ownSize = to.w == drawn.width && to.h == drawn.height;
  bool blended = ownSize ? blendPixels(*surface_, surfaceClip(), pixels, pitch, {0, 0, to.w, to.h},
                                       {to.x, to.y}, alpha)
                         : blendStretched(*surface_, surfaceClip(), pixels, pitch,
                                          {drawn.width, drawn.height}, to, alpha);
  SDL_UnlockTexture(drawn.texture);
  return blended;
}

// Needs surface_ to be set. `part` is in the picture's own pixels and `at` in the target's, with
// no stretching between them.
void Painter::copyOpaque(const Raster& drawn, SDL_Rect part, SDL_Point at) {
  void* pixels = nullptr;
  int pitch = 0;
  if (drawn.readable && SDL_LockTexture(drawn.texture, nullptr, &pixels, &pitch) == 0) {
    SDL_RenderFlush(renderer_);
    bool copied = copyPixels(*surface_, surfaceClip(), pixels, pitch, part, at);
    // Unlocked before the result is looked at, because the fallback below copies from the same
    // texture.
    SDL_UnlockTexture(drawn.texture);
    if (copied) return;
  }
  // The renderer takes each copy's blend mode as it is queued.
  SDL_SetTextureBlendMode(drawn.texture, SDL_BLENDMODE_NONE);
  SDL_Rect onto{at.x, at.y, part.w, part.h};
  SDL_RenderCopy(renderer_, drawn.texture, &part, &onto);
}

}  // namespace backend
