/*
 * Leads from the choice of a start to a running match. Both starts set startLevel and starting_
 * and reach matchStart through scheduled delays; the super start does this only in the video's
 * callback. matchStart swaps this panel for the game scene, starts the battle at startLevel and
 * broadcasts the two side models. The flag and the pending video together block further presses
 * and the way back, and Show and Hide reset the flag.
 */
#include "game/ui/superEvolutionPanel.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/random.h"
#include "engine/platform/time.h"
#include "engine/ui/button.h"
#include "engine/world/animator.h"
#include "game/battle/BattleManager.h"
#include "game/core/GameApp.h"
#include "game/core/GameEvents.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/SoundManager.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/ModelSlot.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

void superEvolutionPanel::describe(engine::PropertySheet<superEvolutionPanel>& s) {
    describePanel(s);
    s.field(FENROOT_MEMBER(superEvolutionPanel, normalStartBtn));
    s.field(FENROOT_MEMBER(superEvolutionPanel, evolutionStartBtn));
    s.field(FENROOT_MEMBER(superEvolutionPanel, LightNode));
    s.field(FENROOT_MEMBER(superEvolutionPanel, middleModelParent));
}

std::span<const Panel::Operation> superEvolutionPanel::operations() const {
    static const Operation ops[] = {
        {"normalStart", &call<superEvolutionPanel, &superEvolutionPanel::normalStart>},
        {"superStart", &call<superEvolutionPanel, &superEvolutionPanel::superStart>},
        {"showGameScenePanel", &call<superEvolutionPanel, &superEvolutionPanel::showGameScenePanel>},
    };
    return ops;
}

void superEvolutionPanel::RegisterUI() {
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
}

void superEvolutionPanel::onStart() {
    FitScreenSize();
}

void superEvolutionPanel::FitScreenSize() {
    ModelSlot::fitScreenSize(object(), node("SingleModelUI"));
}

void superEvolutionPanel::ChangeMiddleModel(int monsterId) {
    ModelSlot::show(middleModelParent.get(), monsterId, {0, 0.2f, 0});
}

// Both parameters are taken by value because the coroutine keeps them in its frame over the wait;
// references to the caller's arguments could be dangling when it resumes.
engine::Routine superEvolutionPanel::delayedExecution(float waitTime, std::function<void()> callback) {
    co_await engine::seconds(waitTime);
    if (callback) callback();
}

void superEvolutionPanel::delayed(float waitTime, std::function<void()> callback) {
    engine::scheduler().start(delayedExecution(waitTime, std::move(callback)),
                              engine::Ref<engine::SceneObject>(&object()));
}

void superEvolutionPanel::setButtonsInteractable(bool on) {
    if (normalStartBtn) normalStartBtn->interactable = on;
    if (evolutionStartBtn) evolutionStartBtn->interactable = on;
}

void superEvolutionPanel::Show(const OptionalPanelArgs&) {
    // Normal speed again, whatever time scale the screen before left behind.
    engine::time().timeScale = 1.0f;
    starting_ = false;
    ChangeMiddleModel(1);
    if (LightNode) LightNode->setActive(false);
    if (normalStartBtn) normalStartBtn->object().setActive(false);
    // The delayed lambda holds its own Ref to the button and tests it, so a button that is gone
    // after the two seconds is skipped.
    engine::Ref<engine::Button> btn = normalStartBtn;
    delayed(2.0f, [btn] {
        if (btn) btn->object().setActive(true);
    });
    TalkingHandle::OnEvent({"fightBtn", "点击战斗！"});
}

void superEvolutionPanel::backHome() {
    if (starting_ || video.pending()) return;
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::superEvolutionPanel);
    pm->showUI(PANEL_NAME::choosePanel);
}

void superEvolutionPanel::normalStart() {
    if (starting_ || video.pending()) return;
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    TalkingHandle::OnEvent({"normalStartBtn", "直接开始游戏"});
    setButtonsInteractable(false);
    // Set before the wait begins: for the next two seconds this flag is what keeps a second start
    // or the way back from acting, since no video is pending here.
    starting_ = true;
    startLevel = 1;
    if (LightNode) LightNode->setActive(true);
    delayed(2.0f, [this] { matchStart(); });
}

void superEvolutionPanel::superStart() {
    if (starting_ || video.pending()) return;
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    TalkingHandle::OnEvent({"superStartBtn", "选择超进化开始游戏"});
    // Nothing is decided until the first callback runs. Until then starting_ stays false and
    // video.pending() alone turns presses away.
    video.request(
        *this,
        [this] {
            TalkingHandle::OnEvent({"superStartBtn", "成功超进化开始游戏"});
            starting_ = true;
            if (middleModelParent)
                if (auto* anim = middleModelParent->getComponent<engine::Animator>())
                    anim->play("superEvoAnim", 0, 0.0f);
            // The upper bound is not included: the roll gives 3, 4, 5 or 6.
            startLevel = engine::random().range(3, 7);
            engine::events().broadcast(GameEvents::ChangeMiddleModel, startLevel);
            // The clip runs for 0.75 s with the old monster, then the new one takes its place
            // under the light. Another 1.75 s follow, so the match starts 2.5 s after the
            // callback.
            delayed(0.75f, [this] {
                if (LightNode) LightNode->setActive(true);
                ChangeMiddleModel(startLevel);
                GameApp::soundManager->playSound("audio/sound/levelUp");
                delayed(1.75f, [this] { matchStart(); });
            });
        },
        [this](int) { setButtonsInteractable(true); });
}

void superEvolutionPanel::matchStart() {
    if (!object().activeInHierarchy()) return;  // the panel closed meanwhile: no match to start
    // Hiding this panel leaves startLevel as it is, so the calls below can still read it. With
    // startLevel 3 the left model gets 3 and the right one 4.
    showGameScenePanel();
    BattleManager::Instance()->BattleStart(startLevel);
    engine::events().broadcast(GameEvents::ChangeLeftModel, startLevel);
    engine::events().broadcast(GameEvents::ChangeRightModel, startLevel + 1);
}

void superEvolutionPanel::showGameScenePanel() {
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::superEvolutionPanel);
    pm->showUI(PANEL_NAME::gameScenePanel);
}

void superEvolutionPanel::Hide() {
    // normalStart leaves both buttons off and Show does not turn them on, so they have to be
    // restored here for the next opening.
    setButtonsInteractable(true);
    starting_ = false;
    video.cancel();
}
