#pragma once
// Turns sprite descriptions into pixels: vector pictures (flags: rectangles, discs, polygons over a
// background, anti-aliased by 4x4 supersampling) and text pictures (a localised label rendered with
// the UI font, with its outline, shadow and background, shrunk to fit the picture's width when a
// language's text runs long). Both are drawn `scale` times the sprite's size so they stay sharp on
// dense screens. The results are RGBA32 surfaces the caller owns (SDL_FreeSurface).
#include <SDL.h>

#include "engine/backends/sdl/font_set.h"
#include "engine/ui/sprite.h"

namespace engine::sdl {

/// Draws `source` onto a new width x height surface. Never fails for sane sizes.
SDL_Surface* rasterizeVector(const VectorSource& source, int width, int height);
/// Draws the text picture onto a new width x height surface; the text is centred. `cjkLanguage`
/// picks the face for Han characters (see FontSet::guessLanguage). nullptr when no font is loaded.
SDL_Surface* rasterizeTextPicture(const TextPictureSource& source, int width, int height, float scale,
                                  FontSet& fonts, int cjkLanguage);

/// Composites `src` (its alpha times `tint`) over `dst` at (x, y), both RGBA32, straight alpha.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, const Color& tint);

}  // namespace engine::sdl
