#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/painter.h"
#include "backend/preparer.h"

namespace backend {

// The pixels of a drawn frame, row by row from the top, each 0xAARRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  engine::Color at(int x, int y) const;
};

// Draws the world into memory with SDL's software renderer: no window and no display needed.
// Keeps its pictures and fonts between frames, so that many frames draw quickly.
class OffscreenCanvas {
 public:
  explicit OffscreenCanvas(const engine::ResourceStore& resources, int width = 1920,
                           int height = 1080);
  ~OffscreenCanvas();
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  // Why nothing can be drawn, if so.
  const std::optional<std::string>& problem() const { return problem_; }
  // `pointer`: a control to draw as held down under the pointer, or hovered.
  void draw(const engine::World& world, engine::PointerLook pointer = {});
  // Draws only what changed since the last drawChanges, as the window does; the first draws it
  // all. Returns what it drew.
  engine::Damage drawChanges(const engine::World& world, engine::PointerLook pointer = {});
  // Waits for the pictures being prepared in the background and makes them textures, as a
  // window does in the rest of each frame's time.
  void awaitPictures() { painter_->pictures().prepareNow({}); }
  // Starts preparing the pictures the world's scene may show at any moment, as a window does
  // (see Preparer::standby).
  void prepareStandby(const engine::World& world);
  // See Painter::skipHidden.
  void skipHidden(bool skip) { painter_->skipHidden(skip); }
  // Whether the painter blends on the canvas itself (the default; see Painter::drawOn): off to
  // leave every pixel to SDL's renderer, to compare with.
  void ownBlending(bool own) { painter_->drawOn(own ? surface_ : nullptr); }
  Picture picture() const;
  std::optional<std::string> savePng(const std::filesystem::path& file) const;
  const engine::Viewport& viewport() const { return painter_->viewport(); }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<Preparer> preparer_;
  std::optional<std::string> problem_;
  bool drawnChanges_ = false;
};

}  // namespace backend
