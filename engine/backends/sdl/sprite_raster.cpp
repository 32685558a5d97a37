#include "engine/backends/sdl/sprite_raster.h"

#include "engine/backends/sdl/geometry_batch.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::sdl {

namespace {

SDL_Surface* newCanvas(int width, int height, const Color& fill) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const SDL_Color c = toSdlColor(fill);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

// Straight-alpha "over" of one pixel (RGBA bytes) with a colour of alpha `a` (0..1).
void over(Uint8* px, const Color& c, float a) {
    if (a <= 0) return;
    const float da = px[3] / 255.0f;
    const float oa = a + da * (1 - a);
    if (oa <= 0) return;
    const float keep = da * (1 - a);
    const float src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
        const float v = (src[k] * a + (px[k] / 255.0f) * keep) / oa;
        px[k] = static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    px[3] = static_cast<Uint8>(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool insidePolygon(const std::vector<glm::vec2>& pts, float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const glm::vec2& a = pts[i];
        const glm::vec2& b = pts[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, const Color& tint) {
    if (!dst || !src) return;
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_RGBA32
                         ? src
                         : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(dst);
    SDL_LockSurface(s);
    for (int sy = 0; sy < s->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const Uint8* srow = static_cast<const Uint8*>(s->pixels) + sy * s->pitch;
        Uint8* drow = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const Uint8* sp = srow + sx * 4;
            const Color c{tint.r * sp[0] / 255.0f, tint.g * sp[1] / 255.0f, tint.b * sp[2] / 255.0f, 1};
            over(drow + dx * 4, c, tint.a * sp[3] / 255.0f);
        }
    }
    SDL_UnlockSurface(s);
    SDL_UnlockSurface(dst);
    if (s != src) SDL_FreeSurface(s);
}

SDL_Surface* rasterizeVector(const VectorSource& source, int width, int height) {
    SDL_Surface* out = newCanvas(width, height, source.background);
    if (!out) return nullptr;
    const float w = static_cast<float>(out->w), h = static_cast<float>(out->h);
    constexpr int kSub = 4;
    SDL_LockSurface(out);
    for (const VectorShape& shape : source.shapes) {
        if (shape.kind == VectorShape::Kind::Polygon && shape.points.size() < 3) continue;
        // The shape's bounds in pixels, so only those pixels are sampled.
        float bx0 = 0, by0 = 0, bx1 = 1, by1 = 1;
        if (shape.kind == VectorShape::Kind::Rect) {
            bx0 = shape.rect.x;
            by0 = shape.rect.y;
            bx1 = shape.rect.x + shape.rect.z;
            by1 = shape.rect.y + shape.rect.w;
        } else if (shape.kind == VectorShape::Kind::Disc) {
            const float rx = shape.disc.z * h / w;
            bx0 = shape.disc.x - rx;
            bx1 = shape.disc.x + rx;
            by0 = shape.disc.y - shape.disc.z;
            by1 = shape.disc.y + shape.disc.z;
        } else {
            bx0 = by0 = 1e9f;
            bx1 = by1 = -1e9f;
            for (const glm::vec2& p : shape.points) {
                bx0 = std::min(bx0, p.x);
                by0 = std::min(by0, p.y);
                bx1 = std::max(bx1, p.x);
                by1 = std::max(by1, p.y);
            }
        }
        const int px0 = std::max(0, static_cast<int>(std::floor(bx0 * w))),
                  px1 = std::min(out->w, static_cast<int>(std::ceil(bx1 * w)));
        const int py0 = std::max(0, static_cast<int>(std::floor(by0 * h))),
                  py1 = std::min(out->h, static_cast<int>(std::ceil(by1 * h)));
        // Rectangles are covered exactly; a disc's pixels well inside or outside it need no
        // samples; only the rim and polygons are supersampled.
        const float rimInPixels = 0.75f;
        const float discR = shape.disc.z * h;  // radius in pixels (of the height)
        for (int py = py0; py < py1; ++py) {
            Uint8* row = static_cast<Uint8*>(out->pixels) + py * out->pitch;
            for (int px = px0; px < px1; ++px) {
                float coverage = 0;
                if (shape.kind == VectorShape::Kind::Rect) {
                    const float ox = std::min(static_cast<float>(px + 1), bx1 * w) -
                                     std::max(static_cast<float>(px), bx0 * w);
                    const float oy = std::min(static_cast<float>(py + 1), by1 * h) -
                                     std::max(static_cast<float>(py), by0 * h);
                    coverage = std::max(ox, 0.0f) * std::max(oy, 0.0f);
                } else {
                    if (shape.kind == VectorShape::Kind::Disc) {
                        const float dx = static_cast<float>(px) + 0.5f - shape.disc.x * w;
                        const float dy = static_cast<float>(py) + 0.5f - shape.disc.y * h;
                        const float d = std::sqrt(dx * dx + dy * dy);
                        if (d <= discR - rimInPixels)
                            coverage = 1;
                        else if (d >= discR + rimInPixels)
                            continue;
                    }
                    if (coverage == 0) {
                        int hits = 0;
                        for (int sy = 0; sy < kSub; ++sy) {
                            for (int sx = 0; sx < kSub; ++sx) {
                                const float fx =
                                    (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / w;
                                const float fy =
                                    (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / h;
                                bool in = false;
                                if (shape.kind == VectorShape::Kind::Disc) {
                                    // The radius is a fraction of the height: measure in pixels of the
                                    // height.
                                    const float dx = (fx - shape.disc.x) * w / h, dy = fy - shape.disc.y;
                                    in = dx * dx + dy * dy <= shape.disc.z * shape.disc.z;
                                } else {
                                    in = insidePolygon(shape.points, fx, fy);
                                }
                                hits += in ? 1 : 0;
                            }
                        }
                        coverage = static_cast<float>(hits) / (kSub * kSub);
                    }
                }
                if (coverage > 0) over(row + px * 4, shape.color, shape.color.a * coverage);
            }
        }
    }
    SDL_UnlockSurface(out);
    return out;
}

SDL_Surface* rasterizeTextPicture(const TextPictureSource& source, int width, int height, float scale,
                                  FontSet& fonts, int cjkLanguage) {
    if (!fonts.loaded()) return nullptr;
    SDL_Surface* out = newCanvas(width, height, source.style.background);
    if (!out || source.text.empty()) return out;
    const TextPictureStyle& st = source.style;
    const int face = fonts.faceFor(source.text, FontSet::guessLanguage(source.text, cjkLanguage));
    const int outline = std::max(0, static_cast<int>(std::lround(st.outlineWidth * scale)));
    const bool multiline = source.text.find('\n') != std::string::npos;
    const SDL_Color white{255, 255, 255, 255};

    auto render = [&](int px, int outlinePx) -> SDL_Surface* {
        TTF_Font* font = fonts.sized(face, px);
        if (!font) return nullptr;
        TTF_SetFontStyle(font, st.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(font, outlinePx);
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = multiline ? TTF_RenderUTF8_Blended_Wrapped(font, source.text.c_str(), white, 0)
                                   : TTF_RenderUTF8_Blended(font, source.text.c_str(), white);
        TTF_SetFontOutline(font, 0);
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        return s;
    };

    // Long translations shrink to fit the picture rather than being cut.
    int px = std::max(1, static_cast<int>(std::lround(st.fontSize * scale)));
    SDL_Surface* body = render(px, 0);
    for (int attempt = 0;
         body && attempt < 4 && (body->w + 2 * outline > out->w || body->h + 2 * outline > out->h);
         ++attempt) {
        const float fit = std::min(static_cast<float>(out->w - 2 * outline) / static_cast<float>(body->w),
                                   static_cast<float>(out->h - 2 * outline) / static_cast<float>(body->h));
        const int smaller =
            std::max(1, static_cast<int>(std::floor(static_cast<float>(px) * std::max(fit, 0.1f))));
        if (smaller >= px) break;
        px = smaller;
        SDL_FreeSurface(body);
        body = render(px, 0);
    }
    if (!body) return out;
    const int x = (out->w - body->w) / 2, y = (out->h - body->h) / 2;
    if (st.shadowColor.a > 0) {
        blendOver(out, body, x + static_cast<int>(std::lround(st.shadowOffset.x * scale)),
                  y + static_cast<int>(std::lround(st.shadowOffset.y * scale)), st.shadowColor);
    }
    if (outline > 0 && st.outlineColor.a > 0) {
        if (SDL_Surface* ring = render(px, outline)) {
            blendOver(out, ring, (out->w - ring->w) / 2, (out->h - ring->h) / 2, st.outlineColor);
            SDL_FreeSurface(ring);
        }
    }
    blendOver(out, body, x, y, st.color);
    SDL_FreeSurface(body);
    return out;
}

}  // namespace engine::sdl
