/*
 * Lends out the memory of one streaming texture: open locks its top-left part at the size of the
 * area and describes it in target_, and show unlocks it and copies that part to the area's place.
 * open_ marks the time between the two, when a second open gets nullptr; show without an open does
 * nothing.
 */
#include "engine/backends/sdl/fill_picture.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine::sdl {

const FillTarget* FillPicture::open(const SDL_Rect& area) {
    if (open_ || area.w <= 0 || area.h <= 0) return nullptr;
    if (!texture_ || area.w > textureWidth_ || area.h > textureHeight_) {
        forget();
        const int w = std::max(area.w, textureWidth_), h = std::max(area.h, textureHeight_);
        texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            log::warn("no picture of {}x{} for our own fill: {}", w, h, SDL_GetError());
            return nullptr;
        }
        textureWidth_ = w;
        textureHeight_ = h;
    }
    const SDL_Rect part{0, 0, area.w, area.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &part, &pixels, &pitch) != 0) return nullptr;
    area_ = area;
    target_.pixels = static_cast<std::uint32_t*>(pixels);
    // SDL gives the pitch in bytes, the target counts 32-bit pixels: 1280 becomes 320.
    target_.pitch = pitch / 4;
    target_.width = area.w;
    target_.height = area.h;
    target_.originX = area.x;
    target_.originY = area.y;
    target_.layout = layout_;
    open_ = true;
    return &target_;
}

void FillPicture::show(bool blend) {
    if (!open_) return;
    open_ = false;
    SDL_UnlockTexture(texture_);
    SDL_SetTextureBlendMode(texture_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    const SDL_Rect part{0, 0, area_.w, area_.h};
    SDL_RenderCopy(renderer_, texture_, &part, &area_);
}

void FillPicture::forget() {
    // Clearing open_ as well makes a later show return at once instead of copying a destroyed
    // texture.
    if (open_) SDL_UnlockTexture(texture_);
    open_ = false;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
}

}  // namespace engine::sdl
