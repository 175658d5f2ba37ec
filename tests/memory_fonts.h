#pragma once

#include <SDL.h>

#include "backend/text_renderer.h"

// A renderer in memory, for the fonts' own metrics: engine drawing without a window.
class MemoryFonts {
 public:
  MemoryFonts()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)),
        metrics_(renderer_) {}
  ~MemoryFonts() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  MemoryFonts(const MemoryFonts&) = delete;
  MemoryFonts& operator=(const MemoryFonts&) = delete;
  engine::FontMetrics& metrics() { return metrics_; }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  backend::TextRenderer metrics_;
};
