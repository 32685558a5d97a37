#pragma once
// HeadlessBackend: no window, no sound device; a fixed time step so a run of N frames or N seconds
// is exact and repeatable. The screen is a setting: a 720x1280 portrait screen by default, with a
// safe area a test can shrink to simulate a notch.
#include "engine/core/backend.h"

namespace engine {

struct HeadlessConfig {
    double step = 1.0 / 60.0;
    ScreenInfo screen{};
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(HeadlessConfig config = {}) : config_(config) {}
    void pollEvents(Engine&) override {}
    double frameDelta() override { return config_.step; }
    ScreenInfo screen() const override { return config_.screen; }
    const char* name() const override { return "headless"; }

    void setStep(double step) { config_.step = step; }
    void setScreen(const ScreenInfo& s) { config_.screen = s; }
    void setSafeArea(const ScreenRect& r) { config_.screen.safeArea = r; }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const override { return quit_; }

  private:
    HeadlessConfig config_;
    bool quit_ = false;
};

}  // namespace engine
