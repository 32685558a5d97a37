#include "engine/backends/sdl/sprite_textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/sprite_raster.h"
#include "engine/platform/log.h"

namespace engine::sdl {

namespace {
// Descriptions are drawn at a few fixed scales, so resizing the window does not redraw them often.
float rasterScale(float scale) {
    return std::clamp(std::round(scale * 4.0f) / 4.0f, 0.5f, 4.0f);
}
}  // namespace

void SpriteTextures::clear() {
    for (auto& [sprite, e] : entries_)
        if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
    entries_.clear();
}

SDL_Surface* SpriteTextures::make(const Sprite& sprite, float scale) {
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.height) * scale)));
    if (const auto* png = std::get_if<PngSource>(&sprite.source)) {
        SDL_Surface* s = IMG_Load(png->file.c_str());
        if (!s) log::warn("sprite {}: {} could not be read: {}", sprite.name, png->file, IMG_GetError());
        return s;
    }
    if (sprite.width <= 0 || sprite.height <= 0 || sprite.width > 8192 || sprite.height > 8192) {
        log::warn("sprite {} has an unusable size {}x{}", sprite.name, sprite.width, sprite.height);
        return nullptr;
    }
    if (const auto* vec = std::get_if<VectorSource>(&sprite.source)) return rasterizeVector(*vec, w, h);
    if (const auto* txt = std::get_if<TextPictureSource>(&sprite.source))
        return rasterizeTextPicture(*txt, w, h, scale, fonts_, cjkLanguage_);
    return nullptr;
}

namespace {
bool fullyOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_RGBA32
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(rgba);
    if (rgba != s) SDL_FreeSurface(rgba);
    return opaque;
}
}  // namespace

SpriteTextures::Picture SpriteTextures::get(const Sprite& sprite, float scale) {
    const bool scalable = !std::holds_alternative<PngSource>(sprite.source);
    const float want = scalable ? rasterScale(scale) : 1.0f;
    auto it = entries_.find(&sprite);
    if (it != entries_.end()) {
        Entry& e = it->second;
        const bool same = e.name == sprite.name && e.width == sprite.width && e.height == sprite.height &&
                          e.kind == sprite.source.index();
        if (same && e.scale == want) return e.picture;
        if (same && !e.picture.texture) return e.picture;  // already reported
        if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
        entries_.erase(it);
    }
    Entry e{sprite.name, sprite.width, sprite.height, sprite.source.index(), want, {}};
    if (SDL_Surface* s = make(sprite, want)) {
        e.picture.opaque = fullyOpaque(s);
        e.picture.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (e.picture.texture)
            SDL_SetTextureBlendMode(e.picture.texture, SDL_BLENDMODE_BLEND);
        else
            log::warn("sprite {} could not become a texture: {}", sprite.name, SDL_GetError());
    }
    const Picture p = e.picture;
    entries_.emplace(&sprite, std::move(e));
    return p;
}

}  // namespace engine::sdl
