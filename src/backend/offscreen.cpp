#include "backend/offscreen.h"

#include <SDL_image.h>

namespace backend {

engine::Color Picture::at(int x, int y) const {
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
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::draw(const engine::World& world, const engine::Object* pressed) {
  if (!painter_) return;
  painter_->draw(world, pressed);
  SDL_RenderPresent(renderer_);
}

engine::Damage OffscreenCanvas::drawChanges(const engine::World& world,
                                            const engine::Object* pressed) {
  if (!painter_) return {};
  engine::Damage damage = painter_->changes(world, pressed, !drawnChanges_);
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
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch);
    std::copy(row, row + surface_->w, picture.pixels.begin() + std::size_t(y) * surface_->w);
  }
  SDL_UnlockSurface(surface_);
  return picture;
}

std::optional<std::string> OffscreenCanvas::savePng(const std::filesystem::path& file) const {
  if (problem_) return problem_;
  if (IMG_SavePNG(surface_, file.c_str()) != 0)
    return "cannot write the screenshot " + file.string() + ": " + IMG_GetError();
  return std::nullopt;
}

}  // namespace backend
