#include "game/core/GameApp.h"

#include "engine/core/engine.h"

namespace com::Tarnwick::game {

GameApp::GameApp() {
    // Managers are created in a fixed order, then initialised in a fixed order.
    ownedControl_ = std::make_unique<GameControl>();
    gameManager = ownedControl_.get();
}

GameApp::~GameApp() { gameManager = nullptr; }

GameApp* GameApp::GetInstance() {
    if (!app) {
        auto* root = new GameApp();
        app = root;
    }
    return app;
}

void GameApp::OnApplicationFocus(bool focus) { engine::time().timeScale = focus ? 1.0f : 0.0f; }

void GameApp::ShutdownForTests() {
    delete app;
    app = nullptr;
}

}  // namespace com::Tarnwick::game
