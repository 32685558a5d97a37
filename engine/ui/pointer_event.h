#pragma once
// PointerEventData: what a press, click or drag carries. Positions are screen pixels with the origin
// at the bottom-left corner, y up (the engine's screen space).
#include <glm/glm.hpp>

namespace engine {

struct PointerEventData {
    glm::vec2 position{0.0f};       // where the pointer is now
    glm::vec2 delta{0.0f};          // movement since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};  // where it went down
    int pointerId = 0;              // -1 the mouse, 0.. touches
};

}  // namespace engine
