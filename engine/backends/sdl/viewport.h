#pragma once
// Viewport: where the game's fixed portrait screen sits inside the window's drawable area. The game
// always sees a 720x1280 screen (bottom-left origin, y up); the window may have any size and pixel
// density, so the screen is scaled to fit and centred with bars (letterbox) on the long sides.
// Pure arithmetic: no SDL calls, so tests can check the mapping exactly.
#include <glm/vec2.hpp>

#include "engine/core/design_screen.h"

namespace engine::sdl {

struct Viewport {
    float logicalWidth = designWidth, logicalHeight = designHeight;  // the game's screen
    float offsetX = 0, offsetY = 0;  // top-left of the screen in output pixels
    float scale = 1;                 // output pixels per logical pixel

    /// Fits the logical screen into an output of outputWidth x outputHeight pixels.
    static Viewport fit(int outputWidth, int outputHeight, float logicalWidth = designWidth,
                        float logicalHeight = designHeight);

    /// Output pixels (top-left origin, y down) to the game's screen (bottom-left origin, y up),
    /// clamped to the screen so a press in a bar lands on its nearest edge.
    glm::vec2 outputToScreen(float px, float py) const;
    /// The game's screen to output pixels (top-left origin, y down).
    glm::vec2 screenToOutput(float x, float y) const {
        return {offsetX + x * scale, offsetY + (logicalHeight - y) * scale};
    }
    /// SDL's normalised touch coordinates (0..1 over the window, top-left origin) to the screen.
    glm::vec2 touchToScreen(float nx, float ny, int outputWidth, int outputHeight) const {
        return outputToScreen(nx * static_cast<float>(outputWidth), ny * static_cast<float>(outputHeight));
    }
};

}  // namespace engine::sdl
