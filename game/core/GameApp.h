#pragma once
// GameApp: the application root. Its class-level fields hold the long-lived managers; callers call
// GetInstance() first, then use a field. The root is stored in `app` only once its constructor has
// finished, so nothing the managers run while they are built may call GetInstance().
//
// The root's resourceManager is its own instance, separate from ISingleton<ResourceManager>: panels,
// tips, language pictures and flags load through it; models, effects, props and sounds through the
// singleton.
#include <memory>

#include "game/core/GameControl.h"

class SoundManager;
class GameRuntimeData;
class ResourceManager;
class PanelManager;
class TipsManager;
class LanguageManager;

namespace com::Tarnwick::game {

class GameApp {
  public:
    static GameApp* GetInstance();

    static inline GameApp* app = nullptr;
    static inline GameControl* gameManager = nullptr;
    static inline SoundManager* soundManager = nullptr;
    static inline GameRuntimeData* gameData = nullptr;
    static inline ResourceManager* resourceManager = nullptr;
    static inline PanelManager* panelManager = nullptr;
    static inline TipsManager* tipsManager = nullptr;
    /// Set and never read through the root.
    static inline LanguageManager* languageManager = nullptr;

    /// No effect; kept for callers of the original interface.
    static void showMap() {}
    /// Focus: game time runs at normal speed with focus and stops without. Nothing calls it; the
    /// platform itself suspends a backgrounded game.
    void OnApplicationFocus(bool focus);

    /// Tears the root down (tests boot several games in one process). The singleton managers are
    /// torn down separately (SingletonRegistry::destroyAll).
    static void ShutdownForTests();

  private:
    GameApp();
    ~GameApp();
    std::unique_ptr<GameControl> ownedControl_;
    std::unique_ptr<GameRuntimeData> ownedData_;
    std::unique_ptr<ResourceManager> ownedResources_;
};

}  // namespace com::Tarnwick::game
