#include "game/core/GameApp.h"

#include "engine/core/engine.h"
#include "engine/platform/time.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/GameRuntimeData.h"
#include "game/platform/ResourceManager.h"
#include "game/platform/SoundManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TipsManager.h"

namespace com::Tarnwick::game {

GameApp::GameApp() {
    // Managers are created in a fixed order, then initialised in a fixed order: the resource
    // manager's init needs the player data, the panel and tip managers need the scene's canvas.
    ownedControl_ = std::make_unique<GameControl>();
    gameManager = ownedControl_.get();
    ownedData_ = std::make_unique<GameRuntimeData>();
    gameData = ownedData_.get();
    ownedResources_ = std::make_unique<ResourceManager>();
    resourceManager = ownedResources_.get();
    panelManager = ISingleton<PanelManager>::Instance();
    soundManager = ISingleton<SoundManager>::Instance();
    tipsManager = ISingleton<TipsManager>::Instance();
    languageManager = ISingleton<LanguageManager>::Instance();

    gameData->Init();
    resourceManager->init();
    panelManager->InitGraphic();
    soundManager->init();
    tipsManager->Init();
}

GameApp::~GameApp() {
    gameManager = nullptr;
    soundManager = nullptr;
    gameData = nullptr;
    resourceManager = nullptr;
    panelManager = nullptr;
    tipsManager = nullptr;
    languageManager = nullptr;
}

GameApp* GameApp::GetInstance() {
    if (!app) {
        auto* root = new GameApp();
        app = root;
    }
    return app;
}

void GameApp::OnApplicationFocus(bool focus) {
    engine::time().timeScale = focus ? 1.0f : 0.0f;
}

void GameApp::ShutdownForTests() {
    delete app;
    app = nullptr;
}

}  // namespace com::Tarnwick::game
