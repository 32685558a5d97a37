/*
 * Fits a canvas to the screen, either in front of a camera or directly in pixels, and converts
 * points between the two. Both placements share canvasScaleFactor(), and the point conversions use
 * only the scaleFactor stored in the placement, so they need the same screen it was made with.
 */
#include "engine/world/canvas_space.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/world/camera.h"

namespace engine {

float canvasScaleFactor(const ScreenInfo& screen, const CanvasScaling& scaling) {
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const glm::vec2 ref = scaling.referenceResolution;
    if (w <= 0 || h <= 0 || ref.x <= 0 || ref.y <= 0) return 1.0f;
    // The smaller ratio keeps the whole reference area visible. A 1000 by 2000 reference on a 1000
    // by 2500 screen gives min(1, 1.25) = 1, and the canvas grows to 1000 by 2500.
    return std::min(w / ref.x, h / ref.y);
}

CanvasPlacement placeCanvas(const Camera& camera, const ScreenInfo& screen, const CanvasScaling& scaling) {
    CanvasPlacement p;
    p.scaleFactor = canvasScaleFactor(screen, scaling);
    p.size = glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / p.scaleFactor;
    // The canvas's height in canvas units spans the view's height, 2 * size world units.
    p.worldScale = p.size.y > 0 ? 2.0f * camera.size / p.size.y : 1.0f;
    const glm::mat4 c = camera.cameraToWorld();
    p.position = glm::vec3(c * glm::vec4(0, 0, scaling.planeDistance, 1));
    p.eulerAngles = matrixToEuler(glm::mat3(c));
    return p;
}

CanvasPlacement placeCanvasOnScreen(const ScreenInfo& screen, const CanvasScaling& scaling) {
    CanvasPlacement p;
    p.scaleFactor = canvasScaleFactor(screen, scaling);
    p.size = glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / p.scaleFactor;
    // One world unit is one pixel here, so the world scale equals the scale factor.
    p.worldScale = p.scaleFactor;
    p.position =
        glm::vec3(0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height), 0);
    return p;
}

glm::vec2 canvasToScreen(const CanvasPlacement& canvas, const ScreenInfo& screen, const glm::vec2& point) {
    const glm::vec2 centre(0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height));
    // Canvas points are measured from the centre: at scale 2 on a 1000 by 2000 screen, (10, -20)
    // lands on pixel (520, 960).
    return centre + point * canvas.scaleFactor;
}

glm::vec2 screenToCanvas(const CanvasPlacement& canvas, const ScreenInfo& screen, const glm::vec2& pixel) {
    const glm::vec2 centre(0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height));
    return canvas.scaleFactor != 0 ? (pixel - centre) / canvas.scaleFactor : glm::vec2(0);
}

}  // namespace engine
