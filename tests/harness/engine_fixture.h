#pragma once
// EngineFixture: a fresh engine on the headless backend (fixed 1/60 s step, 720x1280 screen) for
// each test, torn down after it. It needs the engine alone; tests of the game's own parts use
// GameFixture (harness/game_fixture.h), which also tears the game's singletons down.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"

namespace fenroot::test {

class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture();
    ~EngineFixture() override;

    engine::Engine& eng() { return *engine_; }
    engine::HeadlessBackend& backend() { return *backend_; }
    engine::Scene& scene() { return engine_->scene(); }
    void frames(int n) { engine_->runFrames(n); }
    void seconds(double s) { engine_->runSeconds(s); }

    /// Destroys the engine now (the destructor then has nothing left to do), for a fixture that
    /// must clean up after the engine is gone.
    void destroyEngine();

  private:
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace fenroot::test
