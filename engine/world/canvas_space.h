#pragma once
// Canvas space: where a UI canvas drawn by a camera sits in the world, and how its units map to
// screen pixels: the same rule the UI's Canvas component applies to its object every frame, as plain
// functions for code that needs the mapping without a canvas (renderers, tools, tests).
//
// The canvas is scaled to fill the camera's view whatever the camera's size: one canvas unit is
// `scaleFactor` screen pixels (the largest factor that keeps the whole reference resolution on
// screen) and `worldScale` world units. So zooming the UI camera changes the canvas's local scale, leaving
// the HUD the same on screen, while 3D models whose scale cancels the canvas's (1 / local scale) keep their
// world size and look smaller.
#include <glm/glm.hpp>

#include "engine/core/backend.h"

namespace engine {

class Camera;

struct CanvasScaling {
    glm::vec2 referenceResolution{designWidth, designHeight};
    /// Distance of the canvas plane in front of the camera, world units.
    float planeDistance = 100.0f;
};

struct CanvasPlacement {
    float scaleFactor = 1;  // screen pixels per canvas unit
    /// The canvas in canvas units (the screen divided by scaleFactor).
    glm::vec2 size{designWidth, designHeight};
    float worldScale = 1;      // world units per canvas unit: the canvas root's local scale
    glm::vec3 position{0};     // world position of the canvas centre
    glm::vec3 eulerAngles{0};  // world rotation of the canvas (the camera's)
};

/// Screen pixels per canvas unit: the largest factor at which the reference resolution fits the
/// screen (1 when the screen is the reference; a wider or taller screen shows more canvas).
float canvasScaleFactor(const ScreenInfo& screen, const CanvasScaling& scaling = {});

/// The placement of a canvas in front of `camera`, filling its view.
CanvasPlacement placeCanvas(const Camera& camera, const ScreenInfo& screen,
                            const CanvasScaling& scaling = {});
/// A canvas without a camera: canvas units are scaled pixels, centred on the screen, at z 0.
CanvasPlacement placeCanvasOnScreen(const ScreenInfo& screen, const CanvasScaling& scaling = {});

/// Canvas units (origin at the canvas centre, y up) to screen pixels (origin bottom-left), and back.
glm::vec2 canvasToScreen(const CanvasPlacement& canvas, const ScreenInfo& screen, const glm::vec2& point);
glm::vec2 screenToCanvas(const CanvasPlacement& canvas, const ScreenInfo& screen, const glm::vec2& pixel);

}  // namespace engine
