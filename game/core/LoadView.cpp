#include "game/core/LoadView.h"

#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/PlayerPrefsKeys.h"

void LoadView::onCreate() {
    using com::Tarnwick::game::GameApp;
    GameApp::GetInstance();
    ISingleton<LanguageManager>::Instance()->changeAllPanelSprites(PlayerPrefsKeys::readStartupLanguage());
}
