#pragma once
// EventSystem: routes pointer presses, releases, clicks and drags to the topmost UI element under
// the pointer. Engine::frame runs it right after the backend's events are read.
// (Skeleton: the UI work fills this in.)

namespace engine {

class Engine;

class EventSystem {
public:
    /// Delivers this frame's pointer events. Called by Engine::frame after pollEvents.
    void process(Engine& /*engine*/) {}
};

}  // namespace engine
