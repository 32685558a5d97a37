#pragma once
// RunLimit: when a run of the program has had its --seconds or --frames. Frames count every frame,
// those the engine spends suspended included. Seconds count game time (unscaled, so a paused game
// still counts); while a native screen holds the engine suspended (a rewarded video) no game time
// passes, so each suspended frame counts its wall time instead. A run asked to stop after ten
// seconds stops after about ten seconds however long a video would keep it.
#include <chrono>

namespace engine {
class Engine;
}

namespace fenroot::app {

class RunLimit {
  public:
    /// 0 for either: no limit of that kind.
    RunLimit(engine::Engine& engine, double seconds, long long frames);

    /// Called before each frame: true once the run has had its frames or seconds. It looks at how the
    /// frame before ended (suspended or not) to tell which clock that frame ran on.
    bool reached(engine::Engine& engine);

    double secondsSpent() const { return spent_; }
    long long framesRun() const { return frames_; }

  private:
    using Clock = std::chrono::steady_clock;
    double seconds_;
    long long frameLimit_;
    long long frames_ = -1;  // the first call comes before any frame
    double spent_ = 0;
    double lastGameTime_;
    Clock::time_point lastWall_ = Clock::now();
    bool wasSuspended_;
};

}  // namespace fenroot::app
