#pragma once
// TextCache: rendered text as textures, so a label that does not change costs one quad per frame.
// Text is rendered white and tinted by the vertex colour when drawn, so a label whose colour is
// animated reuses one texture. Keyed by (text, face, pixel size, wrap width, alignment, boldness);
// bounded by a number of entries and a number of pixels, the least recently used going first. A
// lookup that hits does not allocate. Main thread only.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/font_set.h"

namespace engine::sdl {

enum class TextAlign { Left = 0, Center = 1, Right = 2 };

struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
};

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, FontSet& fonts, std::size_t maxEntries = 384,
              std::size_t maxPixels = std::size_t{12} << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The text rendered in `face` at `pixelSize`, wrapped at `wrapWidth` pixels (0: one line per
    /// '\n'). nullptr for empty text or when it cannot be rendered (logged once per text).
    const TextImage* get(std::string_view text, int face, int pixelSize, int wrapWidth = 0,
                         TextAlign align = TextAlign::Left, bool bold = false);
    void clear();

    std::size_t size() const { return index_.size(); }
    std::size_t pixels() const { return pixels_; }
    std::size_t misses() const { return misses_; }

  private:
    struct Entry {
        std::uint64_t hash = 0;
        std::string text;
        int face = 0, pixelSize = 0, wrapWidth = 0;
        TextAlign align = TextAlign::Left;
        bool bold = false;
        TextImage image;
        std::uint64_t lastUse = 0;
        bool live = false;
    };
    void evict(std::size_t slot);
    std::size_t freeSlot();

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    std::size_t maxEntries_, maxPixels_;
    std::vector<Entry> entries_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::size_t pixels_ = 0;
    std::uint64_t tick_ = 0;
    std::size_t misses_ = 0;
};

}  // namespace engine::sdl
