/*
 * Turns a Back press into at most one action. Each frame update() first pauses an open match if
 * the focus was lost, then passes a press to back(), which tries the panels in a fixed order and
 * returns at the first one that takes it. The order of the tests therefore decides which of
 * several open panels gets the press.
 */
#include "game/ui/BackKey.h"

#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/platform/time.h"
#include "engine/ui/button.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/AndroidHandle.h"
#include "game/ui/PanelManager.h"
#include "game/ui/gameOverPanel.h"
#include "game/ui/gameScenePanel.h"
#include "game/ui/superEvolutionPanel.h"

using com::Tarnwick::UI::PANEL_NAME;

namespace {
// True only when the panel exists, is open and knows the operation; on false the first tests in
// back() fall through to the next. A closed panel stays in the manager, so without isOpen the
// operation would run on a hidden screen.
bool runOperation(PANEL_NAME name, std::string_view operation) {
    Panel* panel = PanelManager::Instance()->panel(name);
    return panel && PanelManager::Instance()->isOpen(name) && panel->invoke(operation);
}
}  // namespace

void BackKey::update() {
    const engine::Input& in = engine::input();
    // Back from the background: a match waits behind its pause overlay for the player's touch.
    if (in.focusWasLost())
        if (auto* hud =
                static_cast<gameScenePanel*>(PanelManager::Instance()->panel(PANEL_NAME::gameScenePanel));
            hud && PanelManager::Instance()->isOpen(PANEL_NAME::gameScenePanel))
            hud->gamePause();
    if (in.backPressed()) back();
}

void BackKey::back() {
    auto* pm = PanelManager::Instance();
    // Overlays first: they lie over the screen below.
    if (runOperation(PANEL_NAME::noAdPanel, "close")) return;
    if (runOperation(PANEL_NAME::victoryPanel, "showGameOverPanel")) return;
    // The press ends here, so it can't reach a panel tested further down.
    if (pm->isOpen(PANEL_NAME::resurgencePanel)) return;
    if (runOperation(PANEL_NAME::SettingPanel, "close")) return;
    if (pm->isOpen(PANEL_NAME::superEvolutionPanel)) {
        if (auto* p = static_cast<superEvolutionPanel*>(pm->panel(PANEL_NAME::superEvolutionPanel)))
            p->backHome();
        return;
    }
    if (pm->isOpen(PANEL_NAME::gameOverPanel)) {
        // Continue is offered a moment after the settlement opens; Back waits for it too.
        auto* p = static_cast<gameOverPanel*>(pm->panel(PANEL_NAME::gameOverPanel));
        if (p && p->normalBtn && p->normalBtn->object().activeInHierarchy()) p->invoke("showChoosePanel");
        return;
    }
    if (pm->isOpen(PANEL_NAME::gameScenePanel)) {
        // The result is ignored: an open battle screen uses up the press even if the operation
        // didn't run.
        runOperation(PANEL_NAME::gameScenePanel, "gamePause");  // no advertisement for this pause
        return;
    }
    if (pm->isOpen(PANEL_NAME::choosePanel)) {
        const double now = engine::time().unscaledTime;
        // The start value of -1e9 makes the first press only ask. Presses at 10.0 and 11.5 quit
        // (1.5 <= 2); with the second at 12.5 it asks again and the window restarts from there.
        // Unscaled time keeps timeScale out of it.
        if (now - quitAskedAt_ <= kQuitWindow) {
            engine::Engine::current().requestQuit();
            return;
        }
        quitAskedAt_ = now;
        AndroidHandle::ShowToast(
            ISingleton<LanguageManager>::Instance()->currentText("再按一次返回键退出游戏"));
    }
}
