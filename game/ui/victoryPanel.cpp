/*
 * Keeps the level and weight texts handed to Show until showGameOverPanel hides this panel and
 * passes them to the settlement in the same order. Show has to run first, otherwise both texts are
 * still empty.
 */
#include "game/ui/victoryPanel.h"

#include "game/localization/LanguageManager.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::UI::PANEL_NAME;

std::span<const Panel::Operation> victoryPanel::operations() const {
    static const Operation ops[] = {
        {"showGameOverPanel", &call<victoryPanel, &victoryPanel::showGameOverPanel>},
    };
    return ops;
}

void victoryPanel::RegisterUI() {
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
}

void victoryPanel::Show(const OptionalPanelArgs& args) {
    endLevel = argText(args, 0);
    endWeight = argText(args, 1);
}

void victoryPanel::showGameOverPanel() {
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::victoryPanel);
    pm->showUI(PANEL_NAME::gameOverPanel, {}, {}, PanelArgs{endLevel, endWeight});
}
