/*
 * Binds the panel's "close" operation to a click sound followed by hiding the panel through
 * PanelManager, and hands the panel's object to the language pool when its UI is registered.
 */
#include "game/ui/noAdPanel.h"

#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/SoundManager.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

std::span<const Panel::Operation> noAdPanel::operations() const {
    static const Operation ops[] = {
        {"close", &call<noAdPanel, &noAdPanel::close>},
    };
    return ops;
}

void noAdPanel::RegisterUI() {
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
}

void noAdPanel::close() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    PanelManager::Instance()->hideUI(PANEL_NAME::noAdPanel);
}
