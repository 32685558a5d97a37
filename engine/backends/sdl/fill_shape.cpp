#include "engine/backends/sdl/fill_shape.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {
constexpr float kPi = 3.14159265358979f;

// The point where a ray from the centre at `angle` (radians, counter-clockwise from +x) leaves the
// unit square.
glm::vec2 edgePoint(float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float tx = std::abs(dx) > 1e-6f ? 0.5f / std::abs(dx) : 1e9f;
    const float ty = std::abs(dy) > 1e-6f ? 0.5f / std::abs(dy) : 1e9f;
    const float t = std::min(tx, ty);
    return {std::clamp(0.5f + dx * t, 0.0f, 1.0f), std::clamp(0.5f + dy * t, 0.0f, 1.0f)};
}
}  // namespace

FillOutline radialFill(float amount, RadialOrigin origin, bool clockwise) {
    FillOutline out;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return out;
    // Angles counter-clockwise from +x; the origin side gives where the slice begins.
    static constexpr float startAngles[] = {-kPi / 2, 0, kPi / 2, kPi};
    const float start = startAngles[static_cast<int>(origin)];
    const float sweep = amount * 2 * kPi * (clockwise ? -1.0f : 1.0f);
    out.points[out.count++] = {0.5f, 0.5f};
    out.points[out.count++] = edgePoint(start);
    // Corners sit at 45 + k*90 degrees; take those strictly inside the sweep, in sweep order.
    const float step = clockwise ? -kPi / 2 : kPi / 2;
    float corner = kPi / 4 + std::floor((start - kPi / 4) / (kPi / 2)) * (kPi / 2);
    if (!clockwise) corner += kPi / 2;
    for (int k = 0; k < 4; ++k, corner += step) {
        const float travelled = std::abs(corner - start);
        if (travelled >= std::abs(sweep) - 1e-6f) break;
        out.points[out.count++] = edgePoint(corner);
    }
    out.points[out.count++] = edgePoint(start + sweep);
    return out;
}

FillSpan linearFill(float amount, bool fromEnd) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    return fromEnd ? FillSpan{1 - amount, 1} : FillSpan{0, amount};
}

}  // namespace engine::sdl
