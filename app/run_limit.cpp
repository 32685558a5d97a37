#include "app/run_limit.h"

#include "engine/core/engine.h"
#include "engine/platform/time.h"

namespace fenroot::app {

RunLimit::RunLimit(engine::Engine& engine, double seconds, long long frames)
    : seconds_(seconds),
      frameLimit_(frames),
      lastGameTime_(engine.time().unscaledTime),
      wasSuspended_(engine.suspended()) {}

bool RunLimit::reached(engine::Engine& engine) {
    const Clock::time_point now = Clock::now();
    const double gameTime = engine.time().unscaledTime;
    // A frame that began suspended ran on the wall clock; the others on game time. The frame that
    // suspends has advanced game time before the screen came up: that is counted as game time.
    if (frames_ >= 0)
        spent_ +=
            wasSuspended_ ? std::chrono::duration<double>(now - lastWall_).count() : gameTime - lastGameTime_;
    ++frames_;
    lastGameTime_ = gameTime;
    lastWall_ = now;
    wasSuspended_ = engine.suspended();
    if (frameLimit_ > 0 && frames_ >= frameLimit_) return true;
    return seconds_ > 0 && spent_ >= seconds_ - 1e-9;
}

}  // namespace fenroot::app
