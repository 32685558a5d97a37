#pragma once
// Audio: the engine's sound service (clips, sources, one-shots) over a device the backend gives.
// (Skeleton: the audio work fills this in.)

namespace engine {

class Audio {
public:
    /// Per-frame housekeeping (finished one-shots, the device's queue). Called by Engine::frame.
    void update() {}
};

}  // namespace engine
