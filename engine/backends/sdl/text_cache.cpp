#include "engine/backends/sdl/text_cache.h"

#include <SDL_ttf.h>

#include "engine/platform/log.h"

namespace engine::sdl {

namespace {
std::uint64_t hashKey(std::string_view text, int face, int size, int wrap, TextAlign align, bool bold) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (char c : text) mix(static_cast<unsigned char>(c));
    mix(0xFF00u | static_cast<unsigned>(face));
    mix(static_cast<std::uint64_t>(size) << 8);
    mix(static_cast<std::uint64_t>(wrap) << 16);
    mix(static_cast<std::uint64_t>(align) + 7 + (bold ? 16 : 0));
    return h;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontSet& fonts, std::size_t maxEntries, std::size_t maxPixels)
    : renderer_(renderer),
      fonts_(fonts),
      maxEntries_(maxEntries < 1 ? 1 : maxEntries),
      maxPixels_(maxPixels) {
    entries_.resize(maxEntries_);
    index_.reserve(maxEntries_ * 2);
}

TextCache::~TextCache() {
    clear();
}

void TextCache::clear() {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live) evict(i);
}

void TextCache::evict(std::size_t slot) {
    Entry& e = entries_[slot];
    if (e.image.texture) SDL_DestroyTexture(e.image.texture);
    pixels_ -= static_cast<std::size_t>(e.image.width) * static_cast<std::size_t>(e.image.height);
    index_.erase(e.hash);
    e.image = {};
    e.live = false;
}

std::size_t TextCache::freeSlot() {
    std::size_t oldest = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].live) return i;
        if (entries_[i].lastUse < entries_[oldest].lastUse) oldest = i;
    }
    evict(oldest);
    return oldest;
}

const TextImage* TextCache::get(std::string_view text, int face, int pixelSize, int wrapWidth,
                                TextAlign align, bool bold) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    ++tick_;
    const std::uint64_t h = hashKey(text, face, pixelSize, wrapWidth, align, bold);
    if (auto it = index_.find(h); it != index_.end()) {
        Entry& e = entries_[it->second];
        if (e.text == text && e.face == face && e.pixelSize == pixelSize && e.wrapWidth == wrapWidth &&
            e.align == align && e.bold == bold) {
            e.lastUse = tick_;
            return e.image.texture ? &e.image : nullptr;
        }
        evict(it->second);  // a hash collision: the newer text takes the slot
    }

    ++misses_;
    TTF_Font* font = fonts_.sized(face, pixelSize);
    SDL_Surface* surface = nullptr;
    if (font) {
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        const std::string owned(text);
        const SDL_Color white{255, 255, 255, 255};
        if (wrapWidth > 0 || owned.find('\n') != std::string::npos) {
            TTF_SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                          : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_LEFT);
            surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), white,
                                                     static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
        } else {
            surface = TTF_RenderUTF8_Blended(font, owned.c_str(), white);
        }
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    }
    Entry* entry = nullptr;
    const std::size_t slot = freeSlot();
    entry = &entries_[slot];
    entry->hash = h;
    entry->text.assign(text);
    entry->face = face;
    entry->pixelSize = pixelSize;
    entry->wrapWidth = wrapWidth;
    entry->align = align;
    entry->bold = bold;
    entry->lastUse = tick_;
    entry->live = true;
    entry->image = {};
    index_[h] = slot;
    if (!surface) {
        // Remembered as empty so a broken text is reported once, not every frame.
        log::warn("text \"{}\" could not be rendered: {}", entry->text, TTF_GetError());
        return nullptr;
    }
    entry->image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry->image.width = surface->w;
    entry->image.height = surface->h;
    SDL_FreeSurface(surface);
    if (!entry->image.texture) {
        log::warn("text \"{}\" could not become a texture: {}", entry->text, SDL_GetError());
        entry->image = {};
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry->image.texture, SDL_BLENDMODE_BLEND);
    pixels_ += static_cast<std::size_t>(entry->image.width) * static_cast<std::size_t>(entry->image.height);
    // Keep within the pixel budget, never evicting the text just made.
    while (pixels_ > maxPixels_) {
        std::size_t oldest = entries_.size();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].live && i != slot &&
                (oldest == entries_.size() || entries_[i].lastUse < entries_[oldest].lastUse))
                oldest = i;
        if (oldest == entries_.size()) break;
        evict(oldest);
    }
    return &entry->image;
}

}  // namespace engine::sdl
