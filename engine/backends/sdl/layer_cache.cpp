#include "engine/backends/sdl/layer_cache.h"

#include "engine/platform/log.h"

namespace engine::sdl {

LayerCache::LayerCache(SDL_Renderer* renderer) : renderer_(renderer) {
    last_.reserve(256);
}

LayerCache::~LayerCache() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void LayerCache::setEnabled(bool on) {
    enabled_ = on;
    if (!on) forget();
}

void LayerCache::forget() {
    valid_ = false;
    last_.clear();
}

std::size_t LayerCache::settledLayers(const std::vector<std::uint64_t>& layers, std::uint64_t frame) {
    std::size_t settled = 0;
    if (frame == lastFrame_)
        while (settled < layers.size() && settled < last_.size() && layers[settled] != 0 &&
               layers[settled] == last_[settled])
            ++settled;
    last_ = layers;
    lastFrame_ = frame;
    if (settled < 2) return 0;
    Fingerprint key;
    key.add(frame);
    for (std::size_t i = 0; i < settled; ++i) key.add(layers[i]);
    pendingKey_ = key.value();
    return settled;
}

bool LayerCache::ensureTexture() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (texture_ && w == width_ && h == height_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // The window's own format: blending into the picture gives the same pixels as blending into the
    // window, and the copy out is a plain one.
    Uint32 format = SDL_PIXELFORMAT_RGB888;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
        const Uint32 f = SDL_GetWindowPixelFormat(window);
        if (f != SDL_PIXELFORMAT_UNKNOWN) format = f;
    }
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = w;
    height_ = h;
    valid_ = false;
    return true;
}

bool LayerCache::beginDrawing(std::size_t count, const SDL_Rect& screen) {
    if (!ensureTexture() || SDL_SetRenderTarget(renderer_, texture_) != 0) {
        log::info("still layers are drawn every frame: the renderer cannot draw into a texture ({})",
                  SDL_GetError());
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        SDL_SetRenderTarget(renderer_, nullptr);
        setEnabled(false);
        return false;
    }
    // Black under the layers as under the window's (a cover's edge may fall inside a pixel), and the
    // same clip as the window's screen area.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &screen);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    valid_ = false;
    count_ = count;
    return true;
}

void LayerCache::endDrawing() {
    SDL_SetRenderTarget(renderer_, nullptr);  // gives the window back its own clip
    valid_ = true;
    key_ = pendingKey_;
    ++redraws_;
}

void LayerCache::show(const SDL_Rect& screen) {
    SDL_RenderCopy(renderer_, texture_, &screen, &screen);
}

}  // namespace engine::sdl
