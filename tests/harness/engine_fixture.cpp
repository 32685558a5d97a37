/*
 * Hands the headless backend to the engine and keeps a borrowed pointer beside it.
 */
#include "harness/engine_fixture.h"

namespace fenroot::test {

EngineFixture::EngineFixture() {
    auto backend = std::make_unique<engine::HeadlessBackend>();
    backend_ = backend.get();
    engine_ = std::make_unique<engine::Engine>(std::move(backend));
}

EngineFixture::~EngineFixture() {
    destroyEngine();
}

void EngineFixture::destroyEngine() {
    // Would dangle once the engine is gone.
    backend_ = nullptr;
    engine_.reset();
}

}  // namespace fenroot::test
