/*
 * Runs the choice between a revive and the settlement. Show keeps the level and weight as text,
 * fills the ring and starts the countdown routine, while update drains the ring on its own, frame
 * by frame. The end of the countdown and the no-thanks operation meet in showGameOverPanel; the
 * revive goes through the rewarded video first. Both exits hide this panel and pass the kept texts
 * on. Hide stops the countdown and cancels the video.
 */
#include "game/ui/resurgencePanel.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/time.h"
#include "engine/ui/image.h"
#include "game/core/GameApp.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/AndroidHandle.h"
#include "game/platform/SoundManager.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/ModelSlot.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

void resurgencePanel::describe(engine::PropertySheet<resurgencePanel>& s) {
    describePanel(s);
    s.field(FENROOT_MEMBER(resurgencePanel, noThanksBtn));
    s.field(FENROOT_MEMBER(resurgencePanel, countDownNum));
    s.field(FENROOT_MEMBER(resurgencePanel, countDownBg));
    s.field(FENROOT_MEMBER(resurgencePanel, numSprArr));
    s.field(FENROOT_MEMBER(resurgencePanel, middleModelParent));
}

std::span<const Panel::Operation> resurgencePanel::operations() const {
    static const Operation ops[] = {
        {"showGameOverPanel", &call<resurgencePanel, &resurgencePanel::showGameOverPanel>},
        {"showGameScenePanel", &call<resurgencePanel, &resurgencePanel::showGameScenePanel>},
    };
    return ops;
}

// The limits are tested in rising order, so a test needs only its upper bound: level 8 fails "<
// 5", passes "< 9" and gets the 5~8 text; 16 still passes "<= 16", and 17 falls through. A level
// below 1 lands in the first band, one above 20 in the last.
const char* resurgencePanel::deathBand(std::int32_t level) {
    if (level < 5) return "玩家在LV.1~4死亡";
    if (level < 9) return "玩家在LV.5~8死亡";
    if (level < 13) return "玩家在LV.9~12死亡";
    if (level <= 16) return "玩家在LV.13~16死亡";
    return "玩家在LV.17~20死亡";
}

void resurgencePanel::RegisterUI() {
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
}

void resurgencePanel::onStart() {
    FitScreenSize();
}

void resurgencePanel::FitScreenSize() {
    ModelSlot::fitScreenSize(object(), node("SingleModelUI"));
}

void resurgencePanel::ChangeMiddleModel(int monsterId) {
    ModelSlot::show(middleModelParent.get(), monsterId);
}

void resurgencePanel::Show(const OptionalPanelArgs& args) {
    GameApp::GetInstance();
    GameApp::soundManager->playSound("audio/sound/gameOver");
    // Argument 0 is read twice: here as a number for the model and the analytics band, below as
    // text that is handed on unchanged.
    const std::int32_t level = argInt(args, 0, 1);
    ChangeMiddleModel(level);
    if (noThanksBtn) noThanksBtn->setActive(false);
    endLevel = argText(args, 0);
    endWeight = argText(args, 1);
    if (countDownBg) countDownBg->fillAmount = 1.0f;
    // A countdown left from an earlier Show must end first; two at once would both set the digit
    // and both lead to the settlement.
    engine::scheduler().stop(countDownEvent);
    countDownEvent = engine::scheduler().start(countDownTime(), engine::Ref<engine::SceneObject>(&object()));
    TalkingHandle::OnEvent({"playerDead", deathBand(level)});
}

engine::Routine resurgencePanel::countDownTime() {
    for (int count = 5; count >= 1; --count) {
        // Count 5 takes entry 4 and count 1 takes entry 0. With too few sprites the digit before
        // stays on screen.
        const auto i = static_cast<std::size_t>(count - 1);
        if (countDownNum && i < numSprArr.size()) countDownNum->sprite = numSprArr[i];
        if (count == 3 && noThanksBtn) noThanksBtn->setActive(true);
        co_await engine::seconds(1);
    }
    co_await engine::nextFrame();
    AndroidHandle::ShowFullInterstitialAd();
    showGameOverPanel();
}

void resurgencePanel::update() {
    if (!countDownBg) return;
    // One full ring lasts one second of delta time, so it refills about once per digit: at 0.02 a
    // frame it goes from 1.0 to 0 in some 50 frames and then starts at 1.0 again.
    float fill = countDownBg->fillAmount - engine::time().deltaTime;
    if (fill <= 0.0f) fill = 1.0f;
    countDownBg->fillAmount = fill;
}

void resurgencePanel::showGameOverPanel() {
    if (!object().activeInHierarchy())
        return;  // closed already (the countdown and the button both lead here)
    TalkingHandle::OnEvent({"noThanksBtn", "直接结算"});
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::resurgencePanel);
    pm->showUI(PANEL_NAME::gameOverPanel, {}, {}, PanelArgs{endLevel, endWeight});
}

void resurgencePanel::showGameScenePanel() {
    if (video.pending()) return;
    TalkingHandle::OnEvent({"reviceBtn", "选择复活"});
    video.request(*this, [this] {
        TalkingHandle::OnEvent({"reviceBtn", "成功复活"});
        GameApp::soundManager->playBtnClick();
        auto* pm = PanelManager::Instance();
        pm->hideUI(PANEL_NAME::resurgencePanel);
        pm->showUI(PANEL_NAME::gameScenePanel, {}, {}, PanelArgs{endLevel, endWeight});
    });
}

void resurgencePanel::Hide() {
    engine::scheduler().stop(countDownEvent);
    video.cancel();
}
