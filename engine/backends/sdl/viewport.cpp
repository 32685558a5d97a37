/*
 * Derives one scale and two bar offsets in fit, which outputToScreen then undoes in reverse order
 * before flipping y.
 */
#include "engine/backends/sdl/viewport.h"

#include <algorithm>

namespace engine::sdl {

Viewport Viewport::fit(int outputWidth, int outputHeight, float logicalWidth, float logicalHeight) {
    Viewport v;
    v.logicalWidth = logicalWidth;
    v.logicalHeight = logicalHeight;
    // At least one pixel per side keeps the scale above zero, since outputToScreen divides by it.
    const float w = static_cast<float>(std::max(outputWidth, 1));
    const float h = static_cast<float>(std::max(outputHeight, 1));
    v.scale = std::min(w / logicalWidth, h / logicalHeight);
    // A 1920x1080 output gives scale 0.84375, offsetX 656.25, offsetY 0.
    v.offsetX = (w - logicalWidth * v.scale) * 0.5f;
    v.offsetY = (h - logicalHeight * v.scale) * 0.5f;
    return v;
}

glm::vec2 Viewport::outputToScreen(float px, float py) const {
    const float x = (px - offsetX) / scale;
    const float yDown = (py - offsetY) / scale;
    return {std::clamp(x, 0.0f, logicalWidth), std::clamp(logicalHeight - yDown, 0.0f, logicalHeight)};
}

}  // namespace engine::sdl
