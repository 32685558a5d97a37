#include "engine/backends/sdl/span_fill.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    quotient = static_cast<std::int64_t>(static_cast<double>(v) / static_cast<double>(d));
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
    void start(std::int64_t v, std::int64_t d, std::int64_t perRow, bool oneRow) {
        divisor = d;
        divide(v, d, at, rest);
        if (!oneRow) divide(perRow, d, stepAt, stepRest);
    }
    void next() {
        // Without a branch: which way it goes changes from row to row. A missing limit (divisor
        // 1, no steps) stays where it is.
        rest += stepRest;
        const std::int64_t carry = rest >= divisor ? 1 : 0;
        at += stepAt + carry;
        rest -= carry * divisor;
    }
};

// n pixels of one value, four at a time where the machine has it (spans of the ground are long).
void fillSpan(std::uint32_t* p, std::ptrdiff_t n, std::uint32_t value) {
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i four = _mm_set1_epi32(static_cast<int>(value));
        for (; n >= 4; n -= 4, p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
    }
#endif
    for (; n > 0; --n) *p++ = value;
}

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
    // edge a limit on the rows. A triangle has at most two of each kind; a missing one limits
    // nothing.
    constexpr std::int64_t kNone = std::int64_t{1} << 60;
    Limit lower[2], upper[2];
    lower[0].at = lower[1].at = -kNone;
    upper[0].at = upper[1].at = kNone;
    int lowers = 0, uppers = 0;
    std::int64_t firstRow = top, endRow = bottom;
    const bool oneRow = bottom - top == 1;
    const int ends[3][2] = {{1, 2}, {2, 0}, {0, 1}};
    for (const auto& e : ends) {
        const Half p = v[e[0]], q = v[e[1]];
        const std::int64_t bias = topOrLeft(p, q, clockwise) ? 0 : -1;
        const std::int64_t stepX = -2 * sign * (q.y - p.y);
        const std::int64_t stepY = 2 * sign * (q.x - p.x);
        const std::int64_t atRow = sign * cross(p, q, 1, 2 * top + 1) + bias;
        std::int64_t at = 0, rest = 0;
        if (stepX > 0) {
            // x >= ceil(-atRow / stepX)
            lower[lowers++].start(-atRow + stepX - 1, stepX, -stepY, oneRow);
        } else if (stepX < 0) {
            // x <= floor(atRow / -stepX)
            upper[uppers++].start(atRow, -stepX, stepY, oneRow);
        } else if (stepY > 0) {
            // rows from top + ceil(-atRow / stepY)
            divide(-atRow + stepY - 1, stepY, at, rest);
            firstRow = std::max(firstRow, top + at);
        } else {
            // rows to top + floor(atRow / -stepY)
            divide(atRow, -stepY, at, rest);
            endRow = std::min(endRow, top + at + 1);
        }
    }
    for (std::int64_t y = top; y < firstRow && y < endRow; ++y) {
        lower[0].next();
        lower[1].next();
        upper[0].next();
        upper[1].next();
    }

    const std::uint32_t packed = t.layout.pack(color);
    const bool blend = mode == FillMode::Blend && color.a < 255;
    const int alpha = color.a;
    const int colour[3] = {(color.r * alpha) >> 8, (color.g * alpha) >> 8, (color.b * alpha) >> 8};
    std::uint32_t* row = t.pixels + (firstRow - t.originY) * t.pitch;
    for (std::int64_t y = firstRow; y < endRow; ++y, row += t.pitch) {
        const std::int64_t from = std::max({first, lower[0].at, lower[1].at});
        const std::int64_t to = std::min({last, upper[0].at, upper[1].at});
        lower[0].next();
        lower[1].next();
        upper[0].next();
        upper[1].next();
        if (from > to) continue;
        std::uint32_t* span = row + (from - t.originX);
        const std::ptrdiff_t n = to - from + 1;
        if (!blend) {
            fillSpan(span, n, packed);
        } else {
            for (std::ptrdiff_t i = 0; i < n; ++i) span[i] = blendOver(span[i], t.layout, colour, alpha);
        }
    }
}

}  // namespace engine::sdl
