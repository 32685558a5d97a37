#include "game/core/LoadView.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/battle/BattleManager.h"
#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/StoredSettings.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/PanelManager.h"
#include "game/ui/TipsManager.h"

void LoadView::onCreate() {
    using com::Tarnwick::game::GameApp;
    GameApp::GetInstance();
    // Reads the stored language, flushes and reports it; a stored number that is no language
    // reads as English.
    const std::int32_t languageType = StoredSettings::readStartupLanguage();
    ISingleton<LanguageManager>::Instance()->changeAllPanelSprites(languageType);
    GameApp::panelManager->showUI(com::Tarnwick::UI::PANEL_NAME::choosePanel);
    TalkingHandle::OnEvent({"APP", "进入游戏"});
}

void LoadView::update() {
    if (ISingleton<TipsManager>::Exists()) ISingleton<TipsManager>::Instance()->Update();
    // The home screen's frames have time to spare: the first match is got ready a slice a frame.
    if (!matchPrepared_) matchPrepared_ = BattleManager::Instance()->PrepareMatch();
}
