#pragma once
// SpriteTextures: the textures of the sprites the UI draws, made once per sprite: a PNG decoded by
// SDL2_image, a description rasterised (see sprite_raster.h). Entries are keyed by the sprite's
// address, as the store keeps loaded sprites for the program's life; the name, size and kind are
// checked too, so a sprite freed and another made at the same address is not shown with the old
// picture. A sprite that cannot be made is logged once and draws as its plain colour. Descriptions
// are made again at a new pixel scale only when the window's scale changes a lot. Main thread only.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/backends/sdl/font_set.h"
#include "engine/ui/sprite.h"

namespace engine::sdl {

class SpriteTextures {
  public:
    SpriteTextures(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~SpriteTextures() { clear(); }
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    struct Picture {
        SDL_Texture* texture = nullptr;  // nullptr when it cannot be made
        bool opaque = false;             // every pixel fully opaque: drawn without blending
    };
    /// The sprite's picture for drawing at `scale` output pixels per screen pixel.
    Picture get(const Sprite& sprite, float scale);
    void clear();
    std::size_t size() const { return entries_.size(); }
    void setCjkLanguage(int language) { cjkLanguage_ = language; }

  private:
    struct Entry {
        std::string name;
        int width = 0, height = 0;
        std::size_t kind = 0;
        float scale = 1;
        Picture picture;
    };
    SDL_Surface* make(const Sprite& sprite, float scale);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    std::unordered_map<const Sprite*, Entry> entries_;
    int cjkLanguage_ = 0;
};

}  // namespace engine::sdl
