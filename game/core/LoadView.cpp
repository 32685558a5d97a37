#include "game/core/LoadView.h"

#include "game/core/GameApp.h"

void LoadView::onCreate() {
    using com::Tarnwick::game::GameApp;
    GameApp::GetInstance();
}
