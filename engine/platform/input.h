#pragma once
// Input: the pointer state the game polls (primary button down/up this frame, touches). Backends
// feed it in pollEvents; Engine::frame clears the per-frame edges before that.
// (Skeleton: the UI and input work fills this in.)
#include <glm/vec2.hpp>

namespace engine {

class Input {
public:
    /// Clears the per-frame edges (went down / went up). Called by Engine::frame before pollEvents.
    void beginFrame() {}
};

}  // namespace engine
