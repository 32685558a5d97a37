#include "game/ui/SettingPanel.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/SoundManager.h"
#include "game/platform/StoredSettings.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

void SettingPanel::describe(engine::PropertySheet<SettingPanel>& s) {
    describePanel(s);
    s.field("switchOn", &SettingPanel::switchOn);
    s.field("switchOff", &SettingPanel::switchOff);
    s.field("MusicSwitch", &SettingPanel::MusicSwitch);
    s.field("SoundSwitch", &SettingPanel::SoundSwitch);
    s.field("ShockSwitch", &SettingPanel::ShockSwitch);
    s.field("toggleContainer", &SettingPanel::toggleContainer);
}

std::span<const Panel::Operation> SettingPanel::operations() const {
    static const Operation ops[] = {
        {"musicControl", &call<SettingPanel, &SettingPanel::musicControl>},
        {"soundControl", &call<SettingPanel, &SettingPanel::soundControl>},
        {"shockControl", &call<SettingPanel, &SettingPanel::shockControl>},
        {"close", &call<SettingPanel, &SettingPanel::close>},
        {"changeState", &call<SettingPanel, &SettingPanel::changeState>},
    };
    return ops;
}

void SettingPanel::RegisterUI() {
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
    if (!toggleContainer) return;
    // Each language toggle reports its own index when the player turns it on.
    for (std::size_t i = 0; i < toggleContainer->childCount(); ++i) {
        auto* toggle = toggleContainer->child(i).getComponent<engine::Toggle>();
        if (!toggle) continue;
        const auto index = static_cast<std::int32_t>(i);
        toggle->addListener([this, index](bool on) {
            if (on) onCheck(index);
        });
    }
}

void SettingPanel::onStart() {
    // Only 1 is on. Any other stored value is read as off (-2), so that the next press turns the
    // switch on: a complement of, say, 0 would flip between 0 and -1 and never reach on.
    auto read = [](std::string_view key) {
        return StoredSettings::isOn(StoredSettings::getInt(key)) ? 1 : -2;
    };
    isMusic = read(StoredSettings::isMusic);
    isSound = read(StoredSettings::isSound);
    isShock = read(StoredSettings::isShock);
    changeState();
}

void SettingPanel::Show(const OptionalPanelArgs&) {
    changeState();
    TalkingHandle::OnEvent(std::vector<std::string>{"setBtn", "进入设置界面"});
}

void SettingPanel::Hide() {
    engine::settings().flush();
}

void SettingPanel::showSwitch(const engine::Ref<engine::Image>& img, std::int32_t value) {
    if (img) img->sprite = StoredSettings::isOn(value) ? switchOn : switchOff;
}

void SettingPanel::changeState() {
    const std::int32_t language = StoredSettings::getLanguageType();
    engine::settings().flush();
    if (toggleContainer && language >= 0 &&
        static_cast<std::size_t>(language) < toggleContainer->childCount()) {
        if (auto* toggle =
                toggleContainer->child(static_cast<std::size_t>(language)).getComponent<engine::Toggle>()) {
            toggle->setIsOn(true, /*notify=*/false);  // showing the stored choice is not a choice
        }
    }
    showSwitch(MusicSwitch, isMusic);
    showSwitch(SoundSwitch, isSound);
    showSwitch(ShockSwitch, isShock);
}

void SettingPanel::musicControl() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    isMusic = StoredSettings::toggled(isMusic);
    showSwitch(MusicSwitch, isMusic);
    if (StoredSettings::isOn(isMusic))
        GameApp::soundManager->resumeBackSound();
    else
        GameApp::soundManager->pauseBackSound();
    StoredSettings::setInt(StoredSettings::isMusic, isMusic);
}

void SettingPanel::soundControl() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    isSound = StoredSettings::toggled(isSound);
    showSwitch(SoundSwitch, isSound);
    StoredSettings::setInt(StoredSettings::isSound, isSound);
}

void SettingPanel::shockControl() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    isShock = StoredSettings::toggled(isShock);
    showSwitch(ShockSwitch, isShock);
    StoredSettings::setInt(StoredSettings::isShock, isShock);
}

void SettingPanel::onCheck(std::int32_t x) {
    if (x < 0 || x > 5) return;
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    ISingleton<LanguageManager>::Instance()->changeAllPanelSprites(x);
    StoredSettings::setInt(StoredSettings::languageType, x);
}

void SettingPanel::close() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::SettingPanel);
    pm->showUI(PANEL_NAME::choosePanel);
}
