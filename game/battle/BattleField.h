#pragma once
// BattleField: the play area as the waves, the props and the drag see it, through the main camera
// at depth 10: from the safe area's bottom-left corner (0, 0) to (W, 0.9 H), so the top tenth of the
// safe area stays free for the HUD. While a banner covers the bottom of the screen, the field starts
// at the banner's top edge instead (0, banner height): only its height changes.
#include <glm/glm.hpp>
#include <optional>

namespace engine {
class Camera;
}

struct BattleField {
    static constexpr float depth = 10.0f;

    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    const engine::Camera* camera = nullptr;

    /// The field of the main camera now; nothing when the scene has no main camera.
    static std::optional<BattleField> current();
    /// The world point of a screen point at the field's depth.
    glm::vec3 worldPoint(glm::vec2 screen) const;
    /// Entry lines half a field width outside the view, left and right.
    float leftStartX() const { return min.x - (max.x - min.x) * 0.5f; }
    float rightStartX() const { return max.x + (max.x - min.x) * 0.5f; }
};
