#include "web/canvas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/scene_preview.h"
#include "engine/svg_text.h"
#include "web/browser.h"

namespace web {
namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The engine's drawings are made for the size they are drawn at, so a control growing as its
// panel opens is a new drawing every frame: those no frame has drawn for a while give their ids
// to new ones, and the page keeps no more of them than this.
constexpr std::size_t keptDrawings = 256;
constexpr std::size_t keptCovers = 1024;
// What a pass over one rect of the damage costs beyond its pixels, as pixels: each draws again
// every command that touches it (the backdrop and the apparatus under a spray's drops).
constexpr std::int64_t pixelsPerPass = 128 * 128;
// A picture that took no new size for this many frames of the world is drawn from a raster of
// its own size again.
constexpr std::uint64_t settlingFrames = 30;

// The size of a growing picture's raster along one side: the side rounded up to a step of an
// eighth to a sixteenth of it, so that a raster is scaled down by at most that.
int bucketed(int side) {
  if (side <= 16) return side;
  int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(side) / 8));
  return (side + step - 1) / step * step;
}

// A line's points go to the page as one run of floats.
static_assert(sizeof(engine::PixelPoint) == 2 * sizeof(float));

}  // namespace

Canvas::Canvas(const engine::ResourceStore& resources)
    : resources_(resources), drawing_(*this), standby_(*this) {}

void Canvas::prepare(engine::World& world, int width, int height) {
  if (auto scene = world.takeScenePreparation())
    handOverFiles(engine::previewScene(world, *scene, *this, width, height));
  if (world.activeSceneName() == standbyScene_ && width == standbyWidth_ &&
      height == standbyHeight_)
    return;
  standbyScene_ = world.activeSceneName();
  standbyWidth_ = width;
  standbyHeight_ = height;
  handOverFiles(standby_.drawStandby(world, width, height));
}

void Canvas::handOverAll() {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(resources_.root(), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->path().extension() == ".svg") fileOf(it->path());
}

void Canvas::handOverFiles(const std::vector<engine::DrawCommand>& commands) {
  for (const engine::DrawCommand& command : commands)
    if (const auto* picture = std::get_if<engine::DrawPicture>(&command);
        picture && picture->svg.empty())
      pictureOf(*picture);
}

bool Canvas::draw(const engine::World& world, engine::PointerLook pointer, int width, int height,
                  bool whole) {
  const std::vector<engine::DrawCommand>& commands = drawing_.draw(world, pointer, width, height);
  worldFrame_ = world.frameCount();
  std::vector<engine::PixelRect> settled = followGrowth(commands);
  whole = whole || width != shownWidth_ || height != shownHeight_;
  engine::Damage damage = whole ? engine::Damage{.whole = true, .rects = {}}
                                : engine::damageBetween(shown_, commands, {0, 0, width, height},
                                                        [this](const engine::DrawPicture& picture) {
                                                          return cover(picture);
                                                        });
  if (!damage.whole) damage.rects.insert(damage.rects.end(), settled.begin(), settled.end());
  damage = engine::merged(damage, {0, 0, width, height}, pixelsPerPass);
  // A frame like the last one touches the canvas not at all, so the browser composites nothing.
  if (damage.none()) return false;
  ++frame_;
  paint(commands, damage, {0, 0, width, height});
  shown_ = commands;
  shownWidth_ = width;
  shownHeight_ = height;
  return true;
}

std::vector<engine::PixelRect> Canvas::followGrowth(
    const std::vector<engine::DrawCommand>& commands) {
  std::vector<const std::string*> flipped;
  for (const engine::DrawCommand& command : commands) {
    const auto* picture = std::get_if<engine::DrawPicture>(&command);
    if (!picture || !picture->svg.empty() || picture->border > 0) continue;
    auto [found, added] = growth_.try_emplace(picture->path);
    Growth& growth = found->second;
    bool grew = !added && (growth.width != picture->to.w || growth.height != picture->to.h);
    growth.width = picture->to.w;
    growth.height = picture->to.h;
    if (grew) growth.changed = worldFrame_;
    bool growing = grew || (growth.growing && worldFrame_ - growth.changed < settlingFrames);
    if (growing != growth.growing) flipped.push_back(&found->first);
    growth.growing = growing;
  }
  // Every place the picture is drawn changes its raster, its command changed or not.
  std::vector<engine::PixelRect> redrawn;
  for (const engine::DrawCommand& command : commands)
    if (const auto* picture = std::get_if<engine::DrawPicture>(&command);
        picture && picture->svg.empty() &&
        std::any_of(flipped.begin(), flipped.end(),
                    [&](const std::string* path) { return *path == picture->path; }))
      redrawn.push_back(picture->to);
  return redrawn;
}

std::pair<int, int> Canvas::rasterSize(const engine::DrawPicture& picture) const {
  const engine::PixelRect& to = picture.to;
  if (!picture.svg.empty() || picture.border > 0) return {to.w, to.h};
  auto found = growth_.find(picture.path);
  if (found == growth_.end() || !found->second.growing) return {to.w, to.h};
  return {bucketed(to.w), bucketed(to.h)};
}

void Canvas::paint(const std::vector<engine::DrawCommand>& commands, const engine::Damage& damage,
                   engine::PixelRect surface) {
  // What opaque pictures and fills drawn later hide is left out: the fills of the canvas under a
  // backdrop, a scene under the ad's card. Found once for the whole canvas, which holds for each
  // rect of it, as a frame of many rects would spend more finding it for each than it saves.
  hidden_.clear();
  if (skipHidden_)
    hidden_ = engine::hiddenByCovers(commands, surface, [this](const engine::DrawPicture& picture) {
                return cover(picture);
              }).hidden;
  gaslaws_begin_frame();
  if (damage.whole) paintWithin(commands, std::nullopt);
  for (const engine::PixelRect& rect : damage.rects) paintWithin(commands, rect);
  gaslaws_end_frame();
}

void Canvas::paintWithin(const std::vector<engine::DrawCommand>& commands,
                         std::optional<engine::PixelRect> within) {
  engine::PixelRect at = within.value_or(engine::PixelRect{});
  gaslaws_begin_pass(within.has_value(), at.x, at.y, at.w, at.h);
  std::optional<engine::PixelRect> clip;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const engine::DrawCommand& command = commands[i];
    if (const auto* limit = std::get_if<engine::DrawClip>(&command)) {
      clip = limit->to;
      run(command);
      continue;
    }
    if (!hidden_.empty() && hidden_[i]) continue;
    if (within) {
      std::optional<engine::PixelRect> touched =
          engine::overlap(engine::extentOf(command), *within);
      if (touched && clip) touched = engine::overlap(*touched, *clip);
      if (!touched) continue;
    }
    run(command);
  }
  gaslaws_end_pass();
}

void Canvas::run(const engine::DrawCommand& command) {
  std::visit(Overloaded{
                 [](const engine::DrawFill& fill) {
                   gaslaws_fill(fill.to.x, fill.to.y, fill.to.w, fill.to.h, fill.color.r,
                                fill.color.g, fill.color.b, fill.color.a);
                 },
                 [](const engine::DrawClip& clip) {
                   engine::PixelRect to = clip.to.value_or(engine::PixelRect{});
                   gaslaws_clip(clip.to.has_value(), to.x, to.y, to.w, to.h);
                 },
                 [this](const engine::DrawPicture& picture) {
                   int id = pictureOf(picture);
                   if (id < 0) return;
                   const engine::PixelRect& to = picture.to;
                   const engine::Color& tint = picture.tint;
                   auto [rasterWidth, rasterHeight] = rasterSize(picture);
                   gaslaws_picture(id, picture.border, unitOf(picture),
                                   picture.look == engine::Look::Disabled, to.x, to.y, to.w, to.h,
                                   rasterWidth, rasterHeight, tint.r, tint.g, tint.b, tint.a,
                                   picture.rotation, picture.flipX, picture.flipY);
                 },
                 [](const engine::DrawText& text) {
                   gaslaws_text(static_cast<int>(text.font), text.pixels, text.text.c_str(), text.x,
                                text.y, text.glyph, text.color.r, text.color.g, text.color.b,
                                text.color.a, text.stretch);
                 },
                 [](const engine::DrawLine& line) {
                   const engine::Color& c = line.color;
                   gaslaws_line(reinterpret_cast<const float*>(line.points.data()),
                                static_cast<int>(line.points.size()), line.thickness, c.r, c.g, c.b,
                                c.a, line.dash, line.gap);
                 },
                 [](const engine::DrawDisc& disc) {
                   const engine::Color& c = disc.color;
                   gaslaws_disc(disc.centre.x, disc.centre.y, disc.radius, c.r, c.g, c.b, c.a);
                 },
             },
             command);
}

float Canvas::unitOf(const engine::DrawPicture& picture) {
  // The page draws every picture at the size it takes: a nine-piece one made for another size
  // (easing in or out) keeps its edges in proportion.
  return picture.unit * static_cast<float>(picture.to.w) /
         static_cast<float>(std::max(1, picture.width()));
}

engine::PixelRect Canvas::cover(const engine::DrawPicture& picture) {
  if (picture.rotation != 0 || picture.tint.a != 255) return {};
  const engine::PixelRect& to = picture.to;
  if (to.w <= 0 || to.h <= 0) return {};
  // A raster scaled to the picture's size has soft edges of its own.
  if (rasterSize(picture) != std::pair{to.w, to.h}) return {};
  // The page's raster of the picture is at the size it takes, tinted without changing its alpha.
  float unit = unitOf(picture);
  std::string key = picture.path + '\n' + picture.svg + '\n' + std::to_string(to.w) + 'x' +
                    std::to_string(to.h) + ' ' + std::to_string(picture.border) + ' ' +
                    std::to_string(unit) + (picture.look == engine::Look::Disabled ? " d" : "");
  auto found = covers_.find(key);
  if (found == covers_.end()) {
    int id = pictureOf(picture);
    if (id < 0) return {};
    pixels_.resize(static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) * 4);
    // A picture that no earlier frame drew at this size covers nothing yet: it may take another
    // size every frame.
    if (!gaslaws_picture_pixels(id, picture.border, unit, picture.look == engine::Look::Disabled,
                                to.w, to.h, pixels_.data()))
      return {};
    const std::size_t width = static_cast<std::size_t>(to.w);
    engine::PixelRect opaque = engine::opaqueInterior(to.w, to.h, [&](int x, int y) {
      return pixels_[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4 + 3] ==
             255;
    });
    // Sizes that pass (a ball growing, a panel easing in) are not kept for ever.
    if (covers_.size() >= keptCovers) covers_.clear();
    found = covers_.emplace(std::move(key), opaque).first;
  }
  return engine::pictureCover(picture, found->second, to.w, to.h);
}

int Canvas::pictureOf(const engine::DrawPicture& picture) {
  if (!picture.svg.empty())
    return drawingOf(picture.svg, {0, 0, picture.width(), picture.height()});
  auto found = byPath_.find(picture.path);
  if (found != byPath_.end()) return found->second;
  auto file = resources_.spriteFile(picture.path);
  int id = file ? fileOf(*file) : -1;
  byPath_.emplace(picture.path, id);
  return id;
}

int Canvas::drawingOf(const std::string& svg, const engine::PixelRect& to) {
  if (auto found = bySvg_.find(svg); found != bySvg_.end()) {
    found->second.used = frame_;
    return found->second.id;
  }
  int id = -1;
  if (bySvg_.size() >= keptDrawings) {
    auto oldest = std::min_element(bySvg_.begin(), bySvg_.end(), [](const auto& a, const auto& b) {
      return a.second.used < b.second.used;
    });
    // One this frame has drawn keeps its id: the frame may draw it again.
    if (oldest->second.used < frame_) {
      id = oldest->second.id;
      bySvg_.erase(oldest);
    }
  }
  if (id < 0) id = ++lastPicture_;
  handOver(id, svg, static_cast<float>(to.w), static_cast<float>(to.h));
  bySvg_.emplace(svg, Drawn{id, frame_});
  return id;
}

int Canvas::fileOf(const std::filesystem::path& file) {
  auto [found, added] = byFile_.try_emplace(file.string(), -1);
  if (!added) return found->second;
  auto natural = engine::pictureSize(file);
  auto* size = std::get_if<std::pair<float, float>>(&natural);
  if (!size || file.extension() != ".svg") return -1;
  std::ifstream in(file, std::ios::binary);
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  found->second = ++lastPicture_;
  handOver(found->second, svg, size->first, size->second);
  return found->second;
}

void Canvas::handOver(int id, const std::string& svg, float width, float height) {
  std::string sized =
      engine::resizedSvg(svg, static_cast<int>(width + 0.5f), static_cast<int>(height + 0.5f));
  gaslaws_picture_source(id, sized.c_str(), width, height);
}

float Canvas::width(engine::Font font, int pixels, std::string_view text) {
  scratch_.assign(text);
  return gaslaws_text_width(static_cast<int>(font), pixels, scratch_.c_str());
}

float Canvas::height(engine::Font font, int pixels) {
  return gaslaws_font_height(static_cast<int>(font), pixels);
}

float Canvas::digitAdvance(engine::Font font, int pixels) {
  // As the desktop's FreeType has it: the advance rounded to the nearest pixel, halves up. A run
  // spans its advance rounded down (a digit's ink lies within it), and floor(2a) - floor(a) is
  // that rounding of a.
  int face = static_cast<int>(font);
  return gaslaws_text_width(face, pixels, "00") - gaslaws_text_width(face, pixels, "0");
}

float Canvas::cellRatio(engine::Font font) {
  if (font != engine::Font::Mono) return 0;
  constexpr int designSize = 2048;
  return gaslaws_text_width(static_cast<int>(font), designSize, "0") / designSize;
}

}  // namespace web
