#pragma once
// FillPicture: a streaming texture that our own fill (span_fill.h) draws into and SDL then copies
// onto the screen in one go. The software renderer keeps a streaming texture as a plain surface in
// memory, so filling it is writing memory and an unblended copy of it is a copy of rows. The
// texture grows to the largest area asked of it and keeps its size. Main thread only.
#include <SDL.h>

#include "engine/backends/sdl/span_fill.h"

namespace engine::sdl {

class FillPicture {
  public:
    /// `format`: the texture's pixel format, 32 bits of 8-bit channels (PixelLayout::of).
    FillPicture(SDL_Renderer* renderer, Uint32 format, PixelLayout layout)
        : renderer_(renderer), format_(format), layout_(layout) {}
    ~FillPicture() { forget(); }
    FillPicture(const FillPicture&) = delete;
    FillPicture& operator=(const FillPicture&) = delete;

    /// Opens a picture for `area` (output pixels) to fill; nullptr when no texture can be had. What
    /// it holds at first is left from before: fill all of it.
    const FillTarget* open(const SDL_Rect& area);
    bool isOpen() const { return open_; }
    /// Closes the picture and copies it onto its area of the screen, blended over what is there or
    /// written over it.
    void show(bool blend);
    /// Drops the texture (the renderer lost its textures); the next open makes another.
    void forget();

  private:
    SDL_Renderer* renderer_;
    Uint32 format_;
    PixelLayout layout_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool open_ = false;
    SDL_Rect area_{};
    FillTarget target_;
};

}  // namespace engine::sdl
