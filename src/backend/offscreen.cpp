/*
 * Draws a world through a Painter onto an SDL surface in memory, and reads that surface back as a
 * Picture or a PNG. The constructor makes the surface, the renderer and the painter in turn; if
 * one of the first two fails, problem_ says why and painter_ stays null, which the drawing methods
 * check. picture() and savePng() give what the last drawing left on the surface.
 */
#include "backend/offscreen.h"

#include <SDL_image.h>

#include <new>

#include "engine/whole_file.h"

namespace backend {

namespace {

// An SDL stream that collects what is written to it, so that a file is written only whole.
SDL_RWops* memoryOutput(std::vector<unsigned char>& bytes) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return nullptr;
  // The stream holds only a pointer, so the vector must outlive it; closing frees the stream and
  // leaves the bytes.
  stream->hidden.unknown.data1 = &bytes;
  stream->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(
        static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    auto& written = *static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
    // Writes only append, so the current position is also the end. Asking for it works, as
    // SDL_RWtell does; a real move fails.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
      return static_cast<Sint64>(written.size());
    return SDL_SetError("a screenshot is written in one pass");
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    auto& written = *static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
    const auto* from = static_cast<const unsigned char*>(data);
    // The callers are C code, which an exception must not cross, so running out of memory becomes
    // an SDL error and a count of 0.
    try {
      written.insert(written.end(), from, from + size * count);
    } catch (const std::bad_alloc&) {
      SDL_OutOfMemory();
      return 0;
    }
    return count;
  };
  stream->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return stream;
}

}  // namespace

engine::Color Picture::at(int x, int y) const {
  // The casts keep the low eight bits: 0x80FF4000 gives 255, 64, 0 and alpha 128. x and y must lie
  // inside the picture.
  std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
  return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
          static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)};
}

OffscreenCanvas::OffscreenCanvas(const engine::ResourceStore& resources, int width, int height) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    problem_ = std::string("cannot draw off screen: ") + SDL_GetError();
    return;
  }
  painter_ = std::make_unique<Painter>(renderer_, resources);
  painter_->drawOn(surface_);
}

OffscreenCanvas::~OffscreenCanvas() {
  // The preparer was built on the painter's pictures and metrics, so it goes first; the painter
  // goes before its renderer, and the renderer before the surface it draws on.
  preparer_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::prepareStandby(const engine::World& world) {
  if (!painter_) return;
  if (!preparer_) preparer_ = std::make_unique<Preparer>(painter_->pictures(), painter_->metrics());
  preparer_->standby(world, surface_->w, surface_->h);
}

void OffscreenCanvas::draw(const engine::World& world, engine::PointerLook pointer) {
  if (!painter_) return;
  painter_->draw(world, pointer);
  SDL_RenderPresent(renderer_);
}

engine::Damage OffscreenCanvas::drawChanges(const engine::World& world,
                                            engine::PointerLook pointer) {
  if (!painter_) return {};
  // The last argument is true on the first call only, which asks for the whole frame. draw() does
  // not touch the flag.
  engine::Damage damage = painter_->changes(world, pointer, !drawnChanges_);
  drawnChanges_ = true;
  painter_->paintChanges(damage);
  painter_->endFrame();
  SDL_RenderPresent(renderer_);
  return damage;
}

Picture OffscreenCanvas::picture() const {
  Picture picture;
  if (!surface_) return picture;
  picture.width = surface_->w;
  picture.height = surface_->h;
  picture.pixels.resize(static_cast<std::size_t>(surface_->w) * surface_->h);
  SDL_LockSurface(surface_);
  for (int y = 0; y < surface_->h; ++y) {
    // The pitch counts bytes and may include padding, so the offset is taken on a byte pointer and
    // each row is copied by itself.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch);
    std::copy(row, row + surface_->w, picture.pixels.begin() + std::size_t(y) * surface_->w);
  }
  SDL_UnlockSurface(surface_);
  return picture;
}

std::optional<std::string> OffscreenCanvas::savePng(const std::filesystem::path& file) const {
  if (problem_) return problem_;
  std::vector<unsigned char> bytes;
  SDL_RWops* stream = memoryOutput(bytes);
  // The 1 has SDL_image close the stream, so it is not freed here. The file is written only after
  // the whole PNG has been encoded.
  if (!stream || IMG_SavePNG_RW(surface_, stream, 1) != 0)
    return std::string("cannot make the screenshot: ") + IMG_GetError();
  return engine::writeWholeFile(file, bytes, "the screenshot");
}

}  // namespace backend
