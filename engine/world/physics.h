#pragma once
// Physics: trigger detection between box colliders. Engine::frame runs `step` after routines, and
// delivers trigger-enter notifications from there.
// (Skeleton: the world work fills this in.)

namespace engine {

class Scene;

class Physics {
public:
    void step(Scene& /*scene*/) {}
};

}  // namespace engine
