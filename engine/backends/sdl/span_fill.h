#pragma once
// Our own fill of flat-coloured triangles into a 32-bit picture, row by row: each row visits only
// the pixels it covers (the span between the triangle's edges on that row), where SDL's software
// renderer tests every pixel of the triangle's bounding box.
//
// It covers exactly the pixels SDL's software renderer covers, so a picture filled here looks the
// same as SDL's, edges included:
//  - a vertex is cut to a whole output pixel toward zero, as SDL cuts it;
//  - a pixel is covered when its centre is inside the triangle;
//  - a centre on an edge counts only for the triangle whose top or left edge it is, so triangles
//    that share an edge cover each pixel along it once: no cracks and no seam blended twice.
// A translucent colour is blended over what is there as SDL blends a translucent triangle onto the
// screen. Vertices that are not finite or lie beyond a few million pixels are not drawn (SDL's own
// arithmetic fails long before that).
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace engine::sdl {

/// Where the 8-bit channels sit in a 32-bit pixel.
struct PixelLayout {
    int red = 16, green = 8, blue = 0;
    int alpha = -1;  // -1: the pixel has no alpha
    /// The layout of an SDL pixel format; nothing for formats other than 32 bits of 8-bit channels.
    static std::optional<PixelLayout> of(Uint32 format);
    std::uint32_t pack(SDL_Color c) const {
        std::uint32_t p =
            (std::uint32_t{c.r} << red) | (std::uint32_t{c.g} << green) | (std::uint32_t{c.b} << blue);
        if (alpha >= 0) p |= std::uint32_t{c.a} << alpha;
        return p;
    }
};

/// A 32-bit picture to fill: its rows, its size, and where its top-left pixel lies in the
/// coordinates the triangles come in (output pixels). Nothing outside it is touched.
struct FillTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // pixels from one row to the next
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    PixelLayout layout;
};

enum class FillMode {
    Write,  // the colour, its alpha included, replaces what is there
    Blend,  // the colour is blended over what is there by its alpha, as SDL blends a triangle
};

/// Fills the triangle (a, b, c), either way round, with one colour.
void fillTriangle(const FillTarget& target, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color,
                  FillMode mode);

/// Fills the whole target with one colour (Write).
void fillAll(const FillTarget& target, SDL_Color color);

}  // namespace engine::sdl
