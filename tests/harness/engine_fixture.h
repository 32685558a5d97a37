#pragma once
// EngineFixture: a fresh engine on the headless backend (fixed 1/60 s step, 720x1280 screen) for
// each test, torn down with the game's singletons after it.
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

  private:
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
};

/// Destroys the game's root and every singleton manager, so the next test boots a fresh game.
void resetGameState();

}  // namespace fenroot::test
