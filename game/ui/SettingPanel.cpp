#include "game/ui/SettingPanel.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/localization/LanguageTypes.h"
#include "game/platform/SoundManager.h"
#include "game/platform/StoredSettings.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

namespace {

// An on/off switch of the panel: the stored setting it writes, the panel's working copy of it, the
// image that shows it, and what changes at once when it is pressed (nothing for the sound, which
// the next sound reads, and for the vibration).
struct Switch {
    std::string_view key;
    std::int32_t SettingPanel::*value;
    engine::Ref<engine::Image> SettingPanel::*image;
    void (*changed)(bool on);
};

constexpr Switch kMusic{StoredSettings::isMusic, &SettingPanel::isMusic, &SettingPanel::MusicSwitch,
                        [](bool on) {
                            if (on)
                                GameApp::soundManager->resumeBackSound();
                            else
                                GameApp::soundManager->pauseBackSound();
                        }};
constexpr Switch kSound{StoredSettings::isSound, &SettingPanel::isSound, &SettingPanel::SoundSwitch, nullptr};
constexpr Switch kShock{StoredSettings::isShock, &SettingPanel::isShock, &SettingPanel::ShockSwitch, nullptr};
constexpr const Switch* kSwitches[] = {&kMusic, &kSound, &kShock};

void showSwitch(SettingPanel& panel, const Switch& s) {
    if (auto& img = panel.*s.image)
        img->sprite = StoredSettings::isOn(panel.*s.value) ? panel.switchOn : panel.switchOff;
}

// A press: the click (heard or not by the sound setting from before the press), the value turned
// by its complement, shown, acted on and stored.
void flip(SettingPanel& panel, const Switch& s) {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    std::int32_t& value = panel.*s.value;
    value = StoredSettings::toggled(value);
    showSwitch(panel, s);
    if (s.changed) s.changed(StoredSettings::isOn(value));
    StoredSettings::setInt(s.key, value);
}

}  // namespace

void SettingPanel::describe(engine::PropertySheet<SettingPanel>& s) {
    describePanel(s);
    s.field(FENROOT_MEMBER(SettingPanel, switchOn));
    s.field(FENROOT_MEMBER(SettingPanel, switchOff));
    s.field(FENROOT_MEMBER(SettingPanel, MusicSwitch));
    s.field(FENROOT_MEMBER(SettingPanel, SoundSwitch));
    s.field(FENROOT_MEMBER(SettingPanel, ShockSwitch));
    s.field(FENROOT_MEMBER(SettingPanel, toggleContainer));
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
    for (const Switch* s : kSwitches)
        this->*s->value = StoredSettings::isOn(StoredSettings::getInt(s->key)) ? 1 : -2;
    changeState();
}

void SettingPanel::Show(const OptionalPanelArgs&) {
    changeState();
    TalkingHandle::OnEvent({"setBtn", "进入设置界面"});
}

void SettingPanel::Hide() {
    engine::settings().flush();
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
    for (const Switch* s : kSwitches) showSwitch(*this, *s);
}

void SettingPanel::musicControl() {
    flip(*this, kMusic);
}

void SettingPanel::soundControl() {
    flip(*this, kSound);
}

void SettingPanel::shockControl() {
    flip(*this, kShock);
}

void SettingPanel::onCheck(std::int32_t x) {
    if (x < 0 || x >= languageCount) return;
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
