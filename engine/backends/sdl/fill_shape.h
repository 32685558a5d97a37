#pragma once
// The outline of a partly filled image, in the image's own unit square ((0,0) bottom-left, (1,1)
// top-right), so the same shape serves the position and the texture coordinates.
//  - horizontal fill keeps the left part (or the right part), vertical the bottom (or the top);
//  - radial fill keeps a pie slice that starts at the origin side (12 o'clock by default) and sweeps
//    clockwise (or counter-clockwise) by fillAmount of a full turn: a countdown ring empties as the
//    slice shrinks.
// Pure arithmetic; the painter turns the outline into a triangle fan.
#include <glm/vec2.hpp>

#include <cstddef>

namespace engine::sdl {

/// Where a radial fill starts: the edge of the image the filled arc grows from.
enum class RadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

/// At most: the centre, the start and end points and the four corners, plus one spare.
inline constexpr std::size_t maxFillPoints = 8;

struct FillOutline {
    glm::vec2 points[maxFillPoints];
    std::size_t count = 0;  // radial: points[0] is the centre, the rest go around; 0 = nothing to draw
};

/// The slice of a radial fill. amount is clamped to 0..1; 1 gives the whole square.
FillOutline radialFill(float amount, RadialOrigin origin = RadialOrigin::Top, bool clockwise = true);

/// The kept part of a linear fill along one axis: [lo, hi] of 0..1. fromEnd keeps the far part
/// (the right edge of a horizontal fill, the top of a vertical one).
struct FillSpan {
    float lo = 0, hi = 1;
};
FillSpan linearFill(float amount, bool fromEnd = false);

}  // namespace engine::sdl
