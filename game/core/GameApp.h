#pragma once
// GameApp: the application root. Its class-level fields hold the long-lived managers; callers call
// GetInstance() first, then use a field. The root is stored in `app` only once its constructor has
// finished, so nothing the managers run while they are built may call GetInstance().
#include <memory>

#include "game/core/GameControl.h"

class GameRuntimeData;
class ResourceManager;

namespace com::Tarnwick::game {

class GameApp {
public:
    static GameApp* GetInstance();

    static inline GameApp* app = nullptr;
    static inline GameControl* gameManager = nullptr;
    static inline GameRuntimeData* gameData = nullptr;
    static inline ResourceManager* resourceManager = nullptr;  // the root's own, not the singleton

    /// No effect; kept for callers of the original interface.
    static void showMap() {}
    /// Focus: game time runs at normal speed with focus and stops without. Nothing calls it; the
    /// platform itself suspends a backgrounded game.
    void OnApplicationFocus(bool focus);

    /// Tears the root down (tests boot several games in one process).
    static void ShutdownForTests();

private:
    GameApp();
    ~GameApp();
    std::unique_ptr<GameControl> ownedControl_;
};

}  // namespace com::Tarnwick::game
