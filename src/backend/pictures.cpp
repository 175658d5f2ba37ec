/*
 * Turns picture requests into textures and caches them under string keys. A picture prepared ahead
 * moves from pending_ (with the workers) through ready_ (rasterised) to textures_, its key in one
 * of these maps at a time. A request looks in textures_ first, then claims a prepared picture,
 * then makes the pixels on the spot. Textures are made and destroyed on the calling thread; the
 * workers only make pixels. File lookups, SVG texts and read failures are remembered by path, and
 * endFrame advances the frame count by which unused textures are dropped.
 */
#include "backend/pictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>
#include <variant>
#include <vector>

namespace backend {
namespace {

// endFrame looks only every 60 frames, so a texture can outlast this: one last used in frame 10 is
// kept at frame 180 (170 frames unused) and goes at frame 240 (230 unused).
constexpr std::uint64_t keptFrames = 180;
// A prepared picture is kept unused for longer: the scene it was prepared for may come only
// after the loading scene's wait of a few seconds.
constexpr std::uint64_t preparedFrames = 600;
// A picture prepared on a guess and not asked for goes after this many frames.
constexpr std::uint64_t guessedFrames = 30;
constexpr unsigned mostThreads = 8;

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE);
}

}  // namespace

PictureRequest PictureRequest::of(const engine::DrawPicture& picture) {
  return {picture.path,   picture.svg,  picture.width(), picture.height(),
          picture.border, picture.unit, picture.look};
}

// hardware_concurrency may return 0 where the count is unknown, which the clamp turns into 1; 16
// cores give 8. A count passed in is taken as it is.
Pictures::Pictures(SDL_Renderer* renderer, const engine::ResourceStore& resources, unsigned threads)
    : renderer_(renderer),
      software_(isSoftware(renderer)),
      resources_(resources),
      threads_(threads ? threads
                       : std::clamp(std::thread::hardware_concurrency(), 1u, mostThreads)) {}

// The renderer must still exist here: SDL destroys a renderer's textures along with it, and these
// would then be destroyed twice.
Pictures::~Pictures() {
  workers_.reset();
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.raster.texture);
}

PictureWorkers& Pictures::workers() {
  if (!workers_) workers_ = std::make_unique<PictureWorkers>(threads_);
  return *workers_;
}

// The text is read once for a path and shared by the recipes of every size, so a picture that
// changes size costs no further file reads. It is const because worker threads may be reading it.
std::shared_ptr<const std::string> Pictures::svgText(const std::string& path,
                                                     const std::filesystem::path& file) {
  auto found = svgFiles_.find(path);
  if (found == svgFiles_.end()) {
    std::ifstream in(file, std::ios::binary);
    auto text = std::make_shared<const std::string>((std::istreambuf_iterator<char>(in)),
                                                    std::istreambuf_iterator<char>());
    found = svgFiles_.emplace(path, std::move(text)).first;
  }
  return found->second;
}

// The cache key of a request; nothing where it draws nothing.
const std::optional<std::filesystem::path>& Pictures::fileOf(const std::string& path) {
  // A path without a file is remembered too, as an empty optional. The reference returned stays
  // good while other paths are added, since a std::map does not move its elements.
  auto found = files_.find(path);
  if (found == files_.end()) found = files_.emplace(path, resources_.spriteFile(path)).first;
  return found->second;
}

// The first word keeps the three kinds apart, and SVG text takes precedence over a border. For a
// plain picture the size counts only where the file is an SVG: "door" at 32 by 32 gives "sprite
// door 32x32" for an SVG but "sprite door" for a PNG, so one texture serves a PNG at every size.
std::optional<std::string> Pictures::keyOf(const PictureRequest& request) {
  int width = request.width, height = request.height;
  bool disabled = request.look == engine::Look::Disabled;
  if (!request.svg.empty()) {
    if (width <= 0 || height <= 0) return std::nullopt;
    return "drawing " + std::to_string(width) + "x" + std::to_string(height) + " " + request.svg;
  }
  if (request.border > 0) {
    if (width <= 0 || height <= 0) return std::nullopt;
    return "sliced " + request.path + (disabled ? " disabled " : " ") + std::to_string(width) +
           "x" + std::to_string(height) + " " + std::to_string(request.border) + " " +
           std::to_string(request.unit);
  }
  const auto& file = fileOf(request.path);
  if (!file) return std::nullopt;
  std::string key = "sprite " + request.path + (disabled ? " disabled" : "");
  if (file->extension() != ".svg") return key;
  if (width <= 0 || height <= 0) return std::nullopt;
  return key + " " + std::to_string(width) + "x" + std::to_string(height);
}

// What it takes to make the request's pixels; nothing where they cannot be made.
std::optional<PictureRecipe> Pictures::recipeOf(const PictureRequest& request) {
  PictureRecipe recipe;
  recipe.width = request.width;
  recipe.height = request.height;
  recipe.look = request.look;
  if (!request.svg.empty()) {
    recipe.kind = PictureRecipe::Kind::Drawn;
    recipe.svg = std::make_shared<const std::string>(request.svg);
    return recipe;
  }
  const auto& file = fileOf(request.path);
  if (!file) return std::nullopt;
  recipe.file = *file;
  if (request.border > 0) {
    auto size = resources_.sizeOf(*file);
    auto* natural = std::get_if<std::pair<float, float>>(&size);
    if (!natural) return std::nullopt;
    recipe.kind = PictureRecipe::Kind::Sliced;
    // The natural size in pixels, at least 1 so that a small unit cannot round it to nothing: 48.4
    // units at 1.5 pixels each are 72.6, so 73 pixels.
    recipe.pieceWidth = std::max(1, static_cast<int>(std::lround(natural->first * request.unit)));
    recipe.pieceHeight = std::max(1, static_cast<int>(std::lround(natural->second * request.unit)));
    recipe.border = request.border;
    recipe.unit = request.unit;
  }
  // A file that failed once is not tried again, or each frame asking for it would read it anew.
  if (unreadable_.contains(request.path)) return std::nullopt;
  recipe.svgFile = file->extension() == ".svg";
  if (recipe.svgFile) recipe.svg = svgText(request.path, *file);
  return recipe;
}

// Finding a texture counts as using it: its unused time starts over, and a guess that came true is
// from now on kept as long as other pictures.
const Raster* Pictures::cached(const std::string& key) {
  auto found = textures_.find(key);
  if (found == textures_.end()) return nullptr;
  found->second.lastUsed = frame_;
  found->second.guess = false;
  return &found->second.raster;
}

// The pointer returned leads into textures_, from which endFrame may drop the entry, so it must
// not be kept from one frame to the next.
const Raster* Pictures::raster(const PictureRequest& request) {
  auto key = keyOf(request);
  if (!key) return nullptr;
  if (const Raster* found = cached(*key)) return found;
  if (const Raster* found = claim(*key)) return found;
  auto recipe = recipeOf(request);
  return recipe ? remember(*key, make(*recipe), Pending{request.path}, 0) : nullptr;
}

const Raster* Pictures::sprite(const std::string& path, int width, int height, engine::Look look) {
  return raster({path, "", width, height, 0, 0, look});
}

const Raster* Pictures::sliced(const std::string& path, int width, int height, float border,
                               float unit, engine::Look look) {
  return raster({path, "", width, height, border, unit, look});
}

const Raster* Pictures::drawing(const std::string& svg, int width, int height) {
  return raster({"", svg, width, height, 0, 0, engine::Look::Plain});
}

const Raster* Pictures::claim(const std::string& key) {
  // A key in pending_ implies that workers_ exists, since prepare hands the recipe over before it
  // returns. If a worker has already begun it, the loop below waits for that one; other pictures
  // finished meanwhile go to ready_ and are not lost.
  if (auto found = pending_.find(key); found != pending_.end()) {
    // Not begun yet: made here at once rather than after the pictures queued before it.
    if (auto recipe = workers_->withdraw(key)) {
      // Moved out before the erase, which destroys the entry that `found` points to.
      Pending order = std::move(found->second);
      pending_.erase(found);
      order.guess = false;
      return remember(key, make(*recipe), order, 0);
    }
    while (pending_.contains(key)) collect(workers_->awaitSome());
  }
  auto found = ready_.find(key);
  if (found == ready_.end()) return nullptr;
  Ready ready = std::move(found->second);
  ready_.erase(found);
  ready.order.guess = false;
  return remember(key, std::move(ready.picture), ready.order, 0);
}

// The flags and path noted when the picture was ordered travel on with its pixels, for remember to
// use when the texture is made.
void Pictures::collect(std::vector<PictureWorkers::Finished> finished) {
  for (PictureWorkers::Finished& each : finished) {
    auto found = pending_.find(each.key);
    if (found == pending_.end()) continue;
    ready_.insert_or_assign(each.key, Ready{std::move(each.picture), std::move(found->second)});
    pending_.erase(found);
  }
}

const Raster* Pictures::remember(const std::string& key, MadePicture made, const Pending& order,
                                 std::uint64_t keepUntil) {
  const std::string& path = order.path;
  if (!made.surface) {
    if (!made.error.empty() && !unreadable_.contains(path)) {
      // Marking the path here is what makes recipeOf refuse it later, and it limits the message to
      // one for each path.
      std::cerr << "gaslaws: " << made.error << "\n";
      unreadable_[path] = true;
    }
    return nullptr;
  }
  SDL_Surface& pixels = *made.surface;
  // SDL copies the pixels into the texture, so the surface can go with `made` when this returns.
  Raster raster{textureOf(pixels), pixels.w,    pixels.h, made.opaque,
                made.cover,        made.colour, software_};
  if (!raster.texture) return nullptr;
  // Nothing is overwritten here, because a key reaches this point only when textures_ does not
  // hold it; replacing an entry would lose its texture without destroying it.
  return &textures_
              .insert_or_assign(key, Entry{raster, frame_, keepUntil, order.guess, order.standby})
              .first->second.raster;
}

SDL_Texture* Pictures::textureOf(SDL_Surface& pixels) {
  if (!software_) return SDL_CreateTextureFromSurface(renderer_, &pixels);
  // A streaming texture, whose pixels can be read.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, pixels.w, pixels.h);
  // The surface's own pitch is passed, as its rows may be padded beyond four bytes a pixel.
  if (texture && SDL_UpdateTexture(texture, nullptr, pixels.pixels, pixels.pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void Pictures::prepare(std::span<const engine::DrawCommand> commands, bool guess) {
  prepare(commands, Pending{.path = {}, .guess = guess});
}

void Pictures::prepareStandby(std::span<const engine::DrawCommand> commands) {
  prepare(commands, Pending{.path = {}, .standby = true});
}

void Pictures::releaseStandby() {
  for (auto& [key, entry] : textures_) {
    if (!entry.standby) continue;
    entry.standby = false;
    // The unused time starts at the release. Without this, a panel picture last used 500 frames
    // ago would go at the next sweep.
    entry.lastUsed = std::max(entry.lastUsed, frame_);
  }
  // Pictures still on their way lose the flag as well, or remember would put it on their textures
  // after the release.
  for (auto& [key, order] : pending_) order.standby = false;
  for (auto& [key, ready] : ready_) ready.order.standby = false;
}

// `kind` carries the flags for all the commands; the path is filled in for each order. A picture
// already known gets no second order, and standby is only ever added to it, so an ordinary
// preparation does not take it off.
void Pictures::prepare(std::span<const engine::DrawCommand> commands, Pending kind) {
  const bool guess = kind.guess;
  std::vector<std::pair<std::string, PictureRecipe>> orders;
  for (const engine::DrawCommand& command : commands) {
    const auto* picture = std::get_if<engine::DrawPicture>(&command);
    if (!picture) continue;
    PictureRequest request = PictureRequest::of(*picture);
    auto key = keyOf(request);
    if (!key) continue;
    if (auto found = pending_.find(*key); found != pending_.end()) {
      found->second.standby |= kind.standby;
      continue;
    }
    if (auto found = ready_.find(*key); found != ready_.end()) {
      found->second.order.standby |= kind.standby;
      continue;
    }
    if (auto found = textures_.find(*key); found != textures_.end()) {
      // A guess does not extend the stay, so guessing the same picture again and again cannot hold
      // its texture.
      if (!guess)
        found->second.keepUntil = std::max(found->second.keepUntil, frame_ + preparedFrames);
      found->second.standby |= kind.standby;
      continue;
    }
    auto recipe = recipeOf(request);
    if (!recipe) continue;
    // Noted before the next command is looked at, so that a picture occurring twice in the list is
    // ordered once. The key is copied here because the next line moves it away.
    pending_.emplace(*key, Pending{request.path, guess, kind.standby});
    orders.emplace_back(std::move(*key), std::move(*recipe));
  }
  // The largest first: a backdrop over the whole screen takes as long as the rest together, so
  // it must not start last.
  std::stable_sort(orders.begin(), orders.end(), [](const auto& a, const auto& b) {
    // Areas are compared in 64 bits, as the product of two large sides can overflow an int. 1920
    // by 1080 (2073600) goes before 64 by 64 (4096); equal areas keep the order of the commands.
    return std::int64_t{a.second.width} * a.second.height >
           std::int64_t{b.second.width} * b.second.height;
  });
  for (auto& [key, recipe] : orders) workers().add(std::move(key), std::move(recipe));
}

// This also waits for pictures ordered by earlier preparations, since it runs until both pending_
// and ready_ are empty.
void Pictures::prepareNow(std::span<const engine::DrawCommand> commands) {
  prepare(commands);
  // Textures are made while the workers go on with the rest.
  while (!pending_.empty()) {
    collect(workers_->awaitSome());
    while (!ready_.empty()) makeFirstReady();
  }
  while (!ready_.empty()) makeFirstReady();
}

std::size_t Pictures::takeReady(std::chrono::microseconds budget) {
  if (workers_) collect(workers_->take());
  auto start = std::chrono::steady_clock::now();
  while (!ready_.empty()) {
    makeFirstReady();
    // The time is checked after a texture is made, so even a budget of zero makes progress on each
    // call.
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
  return pending_.size() + ready_.size();
}

// First means first by key, not by time of finishing. The entry is erased before the texture is
// attempted, so a picture that fails leaves ready_ too and the callers' loops come to an end.
void Pictures::makeFirstReady() {
  auto first = ready_.begin();
  std::string key = first->first;
  Ready ready = std::move(first->second);
  ready_.erase(first);
  // A picture made ready in frame 1000 is kept until at least frame 1600, while a guess gets no
  // such date and falls under guessedFrames.
  remember(key, std::move(ready.picture), ready.order,
           ready.order.guess ? 0 : frame_ + preparedFrames);
}

// Unlike cached, this does not count as a use, so asking does not lengthen a texture's stay.
bool Pictures::holds(const PictureRequest& request) {
  auto key = keyOf(request);
  return key && textures_.contains(*key);
}

void Pictures::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(textures_, [&](auto& item) {
    const Entry& entry = item.second;
    std::uint64_t unused = entry.guess ? guessedFrames : keptFrames;
    // Any one of these keeps the texture: standby, recent use, or a date not yet passed. A guess
    // made into a texture in frame 100 survives the sweep at 120 (20 frames unused) and goes at
    // 180 (80 unused).
    if (entry.standby || frame_ - entry.lastUsed <= unused || frame_ <= entry.keepUntil)
      return false;
    SDL_DestroyTexture(entry.raster.texture);
    return true;
  });
}

}  // namespace backend
