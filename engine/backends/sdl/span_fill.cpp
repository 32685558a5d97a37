#include "engine/backends/sdl/span_fill.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Farther than this from the origin a vertex is not drawn; the edge arithmetic below stays exact
// (and well inside 64 bits) up to it.
constexpr float kFarthest = 4194304.0f;  // 2^22 pixels

// A vertex in half pixels: SDL's whole-pixel vertex, doubled, so pixel centres are whole too.
struct Half {
    std::int64_t x, y;
};

std::int64_t cross(Half a, Half b, std::int64_t cx, std::int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Whether the edge from a to b is a top or a left edge of a triangle that turns this way (y down).
bool topOrLeft(Half a, Half b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// floor(v / d) for d > 0, and what is left: the double's quotient is right or one off, and is mended.
void divide(std::int64_t v, std::int64_t d, std::int64_t& quotient, std::int64_t& rest) {
    quotient = static_cast<std::int64_t>(std::floor(static_cast<double>(v) / static_cast<double>(d)));
    rest = v - quotient * d;
    while (rest < 0) {
        --quotient;
        rest += d;
    }
    while (rest >= d) {
        ++quotient;
        rest -= d;
    }
}

// One edge's limit on a row's pixels, floor(v / d), kept exact from row to row by whole steps:
// v grows by the same amount every row.
struct Limit {
    std::int64_t at = 0, rest = 0, divisor = 1, stepAt = 0, stepRest = 0;
    void start(std::int64_t v, std::int64_t d, std::int64_t perRow) {
        divisor = d;
        divide(v, d, at, rest);
        divide(perRow, d, stepAt, stepRest);
    }
    void next() {
        at += stepAt;
        rest += stepRest;
        if (rest >= divisor) {
            rest -= divisor;
            ++at;
        }
    }
};

std::uint32_t blendOver(std::uint32_t below, const PixelLayout& l, const int (&colour)[3], int alpha) {
    // SDL's blend of a translucent triangle: each channel s * a / 256 + d * (255 - a) / 256, each
    // part rounded down.
    const int keep = 255 - alpha;
    const int shifts[3] = {l.red, l.green, l.blue};
    std::uint32_t out = below;
    for (int k = 0; k < 3; ++k) {
        const int d = static_cast<int>((below >> shifts[k]) & 0xFFu);
        const int v = colour[k] + ((d * keep) >> 8);
        out = (out & ~(0xFFu << shifts[k])) | (static_cast<std::uint32_t>(v) << shifts[k]);
    }
    return out;
}

}  // namespace

std::optional<PixelLayout> PixelLayout::of(Uint32 format) {
    int bits = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (SDL_ISPIXELFORMAT_FOURCC(format) || SDL_BYTESPERPIXEL(format) != 4 ||
        !SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a))
        return std::nullopt;
    auto shiftOf = [](Uint32 mask) {
        for (int s = 0; s < 32; s += 8)
            if (mask == (0xFFu << s)) return s;
        return -2;
    };
    PixelLayout l;
    l.red = shiftOf(r);
    l.green = shiftOf(g);
    l.blue = shiftOf(b);
    l.alpha = a ? shiftOf(a) : -1;
    if (l.red < 0 || l.green < 0 || l.blue < 0 || l.alpha == -2) return std::nullopt;
    return l;
}

void fillAll(const FillTarget& t, SDL_Color color) {
    const std::uint32_t p = t.layout.pack(color);
    for (int y = 0; y < t.height; ++y)
        std::fill_n(t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch, t.width, p);
}

void fillTriangle(const FillTarget& t, SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color,
                  FillMode mode) {
    if (mode == FillMode::Blend && color.a == 0) return;
    for (const SDL_FPoint& p : {a, b, c})
        if (!(std::abs(p.x) < kFarthest && std::abs(p.y) < kFarthest)) return;
    auto half = [](SDL_FPoint p) {
        return Half{std::int64_t{static_cast<int>(p.x)} * 2, std::int64_t{static_cast<int>(p.y)} * 2};
    };
    const Half v[3] = {half(a), half(b), half(c)};
    const std::int64_t area = cross(v[0], v[1], v[2].x, v[2].y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;

    // The rows and columns it may cover, within the target.
    const std::int64_t top = std::max<std::int64_t>(std::min({v[0].y, v[1].y, v[2].y}) / 2, t.originY);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::max({v[0].y, v[1].y, v[2].y}) / 2, t.originY + t.height);
    const std::int64_t first = std::max<std::int64_t>(std::min({v[0].x, v[1].x, v[2].x}) / 2, t.originX);
    const std::int64_t last =
        std::min<std::int64_t>(std::max({v[0].x, v[1].x, v[2].x}) / 2, t.originX + t.width) - 1;
    if (top >= bottom || first > last) return;

    // Each edge keeps the pixels x of row y with  stepX * x + atRow(y) >= 0  (its top-left share
    // included): a lower limit on x where stepX > 0, an upper one where it is < 0, and on a flat
    // edge a condition on the row alone.
    Limit lower[3], upper[3];
    std::int64_t flat[3], flatStep[3];
    int lowers = 0, uppers = 0, flats = 0;
    const int ends[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    for (const auto& e : ends) {
        const Half p = v[e[0]], q = v[e[1]];
        const std::int64_t bias = topOrLeft(p, q, clockwise) ? 0 : -1;
        const std::int64_t stepX = -2 * sign * (q.y - p.y);
        const std::int64_t stepY = 2 * sign * (q.x - p.x);
        const std::int64_t atRow = sign * cross(p, q, 1, 2 * top + 1) + bias;
        if (stepX > 0) {
            // x >= ceil(-atRow / stepX)
            lower[lowers++].start(-atRow + stepX - 1, stepX, -stepY);
        } else if (stepX < 0) {
            // x <= floor(atRow / -stepX)
            upper[uppers++].start(atRow, -stepX, stepY);
        } else {
            flat[flats] = atRow;
            flatStep[flats++] = stepY;
        }
    }

    const std::uint32_t packed = t.layout.pack(color);
    const bool blend = mode == FillMode::Blend && color.a < 255;
    const int alpha = color.a;
    const int colour[3] = {(color.r * alpha) >> 8, (color.g * alpha) >> 8, (color.b * alpha) >> 8};
    for (std::int64_t y = top; y < bottom; ++y) {
        std::int64_t from = first, to = last;
        bool inside = true;
        for (int i = 0; i < lowers; ++i) {
            from = std::max(from, lower[i].at);
            lower[i].next();
        }
        for (int i = 0; i < uppers; ++i) {
            to = std::min(to, upper[i].at);
            upper[i].next();
        }
        for (int i = 0; i < flats; ++i) {
            inside = inside && flat[i] >= 0;
            flat[i] += flatStep[i];
        }
        if (!inside || from > to) continue;
        std::uint32_t* row = t.pixels + (y - t.originY) * t.pitch + (from - t.originX);
        const std::ptrdiff_t n = to - from + 1;
        if (!blend) {
            std::fill_n(row, n, packed);
        } else {
            for (std::ptrdiff_t i = 0; i < n; ++i) row[i] = blendOver(row[i], t.layout, colour, alpha);
        }
    }
}

}  // namespace engine::sdl
