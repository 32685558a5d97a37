#pragma once
// GameFixture: the engine fixture for tests of the game's own parts. After each test it destroys
// the engine, then the game's root and every singleton manager, so the next test boots a fresh game.
#include "harness/engine_fixture.h"

namespace fenroot::test {

class GameFixture : public EngineFixture {
  protected:
    ~GameFixture() override;
};

/// Destroys the game's root and every singleton manager, so the next test boots a fresh game.
void resetGameState();

}  // namespace fenroot::test
