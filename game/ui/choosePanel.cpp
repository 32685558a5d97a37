/*
 * Shows a model on the panel and leads to other panels through its buttons. RegisterUI does the
 * work needed once per created panel, Show resets the model, and update keeps its scale matched to
 * the canvas. The button handlers play the click, then go through PanelManager.
 */
#include "game/ui/choosePanel.h"

#include "engine/assets/component_registry.h"
#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/AndroidHandle.h"
#include "game/platform/SoundManager.h"
#include "game/ui/ModelSlot.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

void choosePanel::describe(engine::PropertySheet<choosePanel>& s) {
    describePanel(s);
    s.field(FENROOT_MEMBER(choosePanel, middleModelParent));
}

std::span<const Panel::Operation> choosePanel::operations() const {
    // Static because the returned span only points at the array, which must outlive the call.
    static const Operation ops[] = {
        {"settingBtn", &call<choosePanel, &choosePanel::settingBtn>},
        {"showsuperEvolutionPanel", &call<choosePanel, &choosePanel::showsuperEvolutionPanel>},
        {"showADSPanel", &call<choosePanel, &choosePanel::showADSPanel>},
    };
    return ops;
}

void choosePanel::RegisterUI() {
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
    // Building the panel ahead runs this too, so the banner can be requested before the first
    // opening.
    AndroidHandle::ShowBannerAd();
}

void choosePanel::Show(const OptionalPanelArgs&) {
    // Puts model 1 back whatever was shown before; fitting right after it avoids waiting for the
    // next update.
    ChangeMiddleModel(1);
    FitScreenSize();
}

// The canvas scale follows the window, so the model's counter-scale is kept up every frame.
void choosePanel::update() {
    FitScreenSize();
}

void choosePanel::FitScreenSize() {
    ModelSlot::fitScreenSize(object(), node("SingleModelUI"));
}

void choosePanel::ChangeMiddleModel(int monsterId) {
    ModelSlot::show(middleModelParent.get(), monsterId);
}

void choosePanel::settingBtn() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::choosePanel);
    pm->showUI(PANEL_NAME::SettingPanel);
}

void choosePanel::showsuperEvolutionPanel() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::choosePanel);
    pm->showUI(PANEL_NAME::superEvolutionPanel);
}

void choosePanel::showADSPanel() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    // No hideUI here: this panel stays open, unlike in the two handlers above.
    PanelManager::Instance()->showUI(PANEL_NAME::noAdPanel);
}
