/*
 * Tears down engine, game root and singletons, in that order.
 */
#include "harness/game_fixture.h"

#include "game/core/GameApp.h"
#include "game/core/ISingleton.h"

namespace fenroot::test {

GameFixture::~GameFixture() {
    // Left to the base destructor, this would happen last.
    destroyEngine();
    resetGameState();
}

void resetGameState() {
    com::Tarnwick::game::GameApp::ShutdownForTests();
    SingletonRegistry::destroyAll();
}

}  // namespace fenroot::test
