#include "harness/engine_fixture.h"

#include "game/core/GameApp.h"
#include "game/core/ISingleton.h"

namespace fenroot::test {

EngineFixture::EngineFixture() {
    auto backend = std::make_unique<engine::HeadlessBackend>();
    backend_ = backend.get();
    engine_ = std::make_unique<engine::Engine>(std::move(backend));
}

EngineFixture::~EngineFixture() {
    engine_.reset();
    resetGameState();
}

void resetGameState() {
    com::Tarnwick::game::GameApp::ShutdownForTests();
    SingletonRegistry::destroyAll();
}

}  // namespace fenroot::test
