#include "game/ui/gameScenePanel.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world/animator.h"
#include "game/battle/BattleManager.h"
#include "game/core/GameApp.h"
#include "game/core/GameEvents.h"
#include "game/data/MonsterData.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/AndroidHandle.h"
#include "game/platform/SoundManager.h"
#include "game/platform/StoredSettings.h"
#include "game/ui/PanelManager.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

void gameScenePanel::describe(engine::PropertySheet<gameScenePanel>& s) {
    describePanel(s);
    s.field(FENROOT_MEMBER(gameScenePanel, stopMask));
    s.field(FENROOT_MEMBER(gameScenePanel, comboNode));
    s.field(FENROOT_MEMBER(gameScenePanel, MaxSpr));
    s.field(FENROOT_MEMBER(gameScenePanel, scrollbar));
    s.field(FENROOT_MEMBER(gameScenePanel, weightTxt));
    s.field(FENROOT_MEMBER(gameScenePanel, rankTxt));
    s.field(FENROOT_MEMBER(gameScenePanel, comboTxt));
    s.field(FENROOT_MEMBER(gameScenePanel, blackHoleNode));
    s.field(FENROOT_MEMBER(gameScenePanel, doubleWeightNode));
    s.field(FENROOT_MEMBER(gameScenePanel, superPowerNode));
    s.field(FENROOT_MEMBER(gameScenePanel, blackHoleTxt));
    s.field(FENROOT_MEMBER(gameScenePanel, doubleWeightTxt));
    s.field(FENROOT_MEMBER(gameScenePanel, superPowerTxt));
    s.field(FENROOT_MEMBER(gameScenePanel, potionIconCircle));
    s.field(FENROOT_MEMBER(gameScenePanel, gemIconCircle));
    s.field(FENROOT_MEMBER(gameScenePanel, blackHole));
    s.field(FENROOT_MEMBER(gameScenePanel, hurtNode));
    s.field(FENROOT_MEMBER(gameScenePanel, billowAttackNode));
}

namespace {

// "X3": a count as the HUD shows it (combo, black-hole charges). Built by appending: GCC 12 at -O3
// reports a false -Wrestrict for "X" + std::string.
std::string timesText(std::int32_t n) {
    std::string text = "X";
    text += std::to_string(n);
    return text;
}

void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
void setText(const engine::Ref<engine::Text>& t, std::string text) {
    if (t) t->text = std::move(text);
}
/// A ring or bar's fill as it is shown: 0..1, and empty for NaN.
float clampedFill(float fill) {
    return std::clamp(std::isnan(fill) ? 0.0f : fill, 0.0f, 1.0f);
}
void setFill(const engine::Ref<engine::Image>& img, float fill) {
    if (auto* image = img.get()) image->fillAmount = clampedFill(fill);
}
float fillOf(const engine::Ref<engine::Image>& img) {
    return img ? img->fillAmount : 0.0f;
}

/// "00:20", "00:09": the countdown labels of the timed props.
std::string countdownText(std::int32_t seconds) {
    return (seconds < 10 && seconds >= 0 ? "00:0" : "00:") + std::to_string(seconds);
}

}  // namespace

struct gameScenePanel::TimedBoost {
    std::int32_t seconds;                 // added by each pickup
    std::int32_t gameScenePanel::*time;   // seconds left
    std::int32_t gameScenePanel::*total;  // what the ring drains over
    engine::RoutineHandle gameScenePanel::*countdown;
    engine::Ref<engine::SceneObject> gameScenePanel::*node;
    engine::Ref<engine::Image> gameScenePanel::*ring;
    engine::Ref<engine::Text> gameScenePanel::*label;
    void (*started)(gameScenePanel&);  // after every pickup
    void (*ended)(gameScenePanel&);    // when the time is over, or the HUD closes
};

// The potion: twenty seconds of the stored weight factor 2, which the eating multiplies by.
const gameScenePanel::TimedBoost gameScenePanel::doubleWeight{
    20,
    &gameScenePanel::doubleWeightTime,
    &gameScenePanel::totalDoubleWeightTime,
    &gameScenePanel::potionEvent,
    &gameScenePanel::doubleWeightNode,
    &gameScenePanel::potionIconCircle,
    &gameScenePanel::doubleWeightTxt,
    [](gameScenePanel&) { StoredSettings::setInt(StoredSettings::isDoubleWeight, 2); },
    [](gameScenePanel&) { StoredSettings::setInt(StoredSettings::isDoubleWeight, 1); },
};

// The diamond (after its video): ten seconds as the top monster, then back to the reported level.
const gameScenePanel::TimedBoost gameScenePanel::superPower{
    10,
    &gameScenePanel::superPowerTime,
    &gameScenePanel::totalSuperPowerTime,
    &gameScenePanel::gemEvent,
    &gameScenePanel::superPowerNode,
    &gameScenePanel::gemIconCircle,
    &gameScenePanel::superPowerTxt,
    [](gameScenePanel& hud) { BattleManager::Instance()->controlPlayerLv(hud.maxLevel); },
    [](gameScenePanel& hud) { BattleManager::Instance()->controlPlayerLv(hud.playerLevel); },
};

std::span<const Panel::Operation> gameScenePanel::operations() const {
    static const Operation ops[] = {
        {"useBlackHole", &call<gameScenePanel, &gameScenePanel::useBlackHole>},
        {"hideBlackHole", &call<gameScenePanel, &gameScenePanel::hideBlackHole>},
        {"showGameSuccessPanel", &call<gameScenePanel, &gameScenePanel::showGameSuccessPanel>},
        {"gamePause", &call<gameScenePanel, &gameScenePanel::gamePause>},
        {"gamePlay", &call<gameScenePanel, &gameScenePanel::gamePlay>},
    };
    return ops;
}

engine::RoutineHandle gameScenePanel::startRoutine(engine::Routine r) {
    return engine::scheduler().start(std::move(r), engine::Ref<engine::SceneObject>(&object()));
}

void gameScenePanel::RegisterUI() {
    // Only active nodes are localised: the two overlays that start hidden are switched on for it.
    firstHint = engine::Ref<engine::SceneObject>(object().find("firstHint"));
    hintFinger = engine::Ref<engine::SceneObject>(firstHint ? firstHint->find("finger") : nullptr);
    setActive(billowAttackNode, true);
    setActive(stopMask, true);
    setActive(firstHint, true);
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
    setActive(billowAttackNode, false);
    setActive(stopMask, false);
    setActive(firstHint, false);
    refreshScore();
    showPos = {-200, 0, 0};
    hidePos = {0, 0, 0};

    // Registered once, when the panel is first created; the panel is kept for the run, so these
    // last as long as it does.
    auto& bus = engine::events();
    subscriptions_ += bus.add(GameEvents::getScore, this, &gameScenePanel::getScore);
    subscriptions_ += bus.add(GameEvents::refreshLevelUIMsg, this, &gameScenePanel::refreshLevelUIMsg);
    subscriptions_ += bus.add(GameEvents::playerDeathEvent, this, &gameScenePanel::showGameFailPanel);
    subscriptions_ += bus.add(GameEvents::OnInjure, this, &gameScenePanel::showjure);
    subscriptions_ += bus.add(GameEvents::OnMonsterInvasion, this, &gameScenePanel::showMonsterInvasion);
    subscriptions_ += bus.add(GameEvents::getPotion, this, &gameScenePanel::getdoubleWeight);
    subscriptions_ += bus.add(GameEvents::getBlackHole, this, &gameScenePanel::getBlackHole);
    subscriptions_ += bus.add(GameEvents::getSuperPower, this, &gameScenePanel::getsuperPower);
}

void gameScenePanel::Show(const OptionalPanelArgs& args) {
    engine::time().timeScale = 1.0f;
    if (args) {
        // A revive: weight, level, bar and charges carry on; the battle restores the player.
        engine::events().broadcast(GameEvents::PlayerReviveEvent);
    } else {
        init();
        setActive(MaxSpr, false);
        // The first match of a fresh install shows how to play, once.
        if (firstHint && StoredSettings::getInt(StoredSettings::firstMatchHint) != 1) {
            setActive(firstHint, true);
            StoredSettings::setInt(StoredSettings::firstMatchHint, 1);
        }
    }
    if (comboNode) {
        comboNode->setActive(false);
        if (auto* bg = comboNode->find("lianjiBg")) bg->setActive(false);
    }
    stateEvent = startRoutine(promptMove());
}

void gameScenePanel::init() {
    doubleWeightTime = totalDoubleWeightTime = 0;
    blackHoleCount = 0;
    superPowerTime = totalSuperPowerTime = 0;
    comboCount = 1;
    weightCount = 0;
    maxWeight = 100000;
    maxLevel = 20;
    playerLevel = 0;
    refreshScore();
    setFill(scrollbar, 0);
    video.cancel();
    // A potion running when the program last stopped left its factor stored; a new match starts
    // without it. (A revive goes on with the same match and does not come here.)
    StoredSettings::setInt(StoredSettings::isDoubleWeight, 1);
}

void gameScenePanel::Hide() {
    setActive(firstHint, false);
    setActive(billowAttackNode, false);
    setActive(hurtNode, false);
    initProps();
    auto& sch = engine::scheduler();
    sch.stop(stateEvent);
    sch.stop(hurtEvent);
    sch.stop(monsterEvent);
    video.cancel();
}

void gameScenePanel::initProps() {
    cancel(doubleWeight);
    cancel(superPower);
    comboCount = 0;
}

void gameScenePanel::slowMove(engine::SceneObject* node, const glm::vec3& targetPos) {
    if (!node) return;
    const glm::vec3 p = node->localPosition();
    if (glm::distance(p, targetPos) < 1.0f) return;
    const float t = std::clamp(engine::time().deltaTime * 4.0f, 0.0f, 1.0f);
    node->setLocalPosition(p + (targetPos - p) * t);
}

void gameScenePanel::showFirstHint() {
    if (!firstHint || !firstHint->activeSelf()) return;
    // Gone at the first drag: the finger has learnt it.
    const engine::Input& in = engine::input();
    const float threshold = engine::Engine::current().eventSystem().dragThreshold;
    if (in.pressed() && glm::distance(in.position(), in.pressPosition()) >= threshold) {
        firstHint->setActive(false);
        return;
    }
    // The finger slides to and fro, as a drag does (real time: the hint moves while paused too).
    if (engine::SceneObject* finger = hintFinger.get()) {
        const float x = 150.0f * static_cast<float>(std::sin(engine::time().unscaledTime * 2.4));
        const glm::vec3 p = finger->localPosition();
        finger->setLocalPosition({x, p.y, p.z});
    }
}

void gameScenePanel::update() {
    showFirstHint();
    const float dt = engine::time().deltaTime;
    slowMove(blackHoleNode.get(), blackHoleCount >= 1 ? showPos : hidePos);
    showTime(doubleWeight, dt);
    showTime(superPower, dt);
    auto& in = engine::input();
    bool touchBegan = false, touchEnded = false;
    if (in.touchCount() > 0) {
        const engine::TouchPhase phase = in.touch(0).phase;
        touchBegan = phase == engine::TouchPhase::Began;
        touchEnded = phase == engine::TouchPhase::Ended;
    }
    if (in.getMouseButtonDown(0) || touchBegan) {
        engine::scheduler().stop(stateEvent);
        gamePlay();
    }
    if (in.getMouseButtonUp(0) || touchEnded) {
        engine::scheduler().stop(stateEvent);  // only the newest idle prompt may run
        stateEvent = startRoutine(promptMove());
    }
}

engine::Routine gameScenePanel::promptMove() {
    co_await engine::seconds(5);
    gamePause();
    AndroidHandle::ShowFullInterstitialAd();
}

void gameScenePanel::gamePause() {
    if (stopMask && stopMask->activeSelf()) return;
    engine::time().timeScale = 0.0f;
    setActive(stopMask, true);
    engine::log::info("游戏暂停！！！");
}

void gameScenePanel::gamePlay() {
    if (!stopMask || !stopMask->activeSelf()) return;
    engine::time().timeScale = 1.0f;
    setActive(stopMask, false);
    engine::log::info("游戏继续");
}

std::string gameScenePanel::rankPercentText(float weight, float maxWeightValue) {
    float percent = 100.0f - weight / maxWeightValue * 100.0f;
    if (!(percent > 0.0f)) percent = 0.0f;  // also NaN
    // Rounded in double precision to one decimal, ties to even.
    const double rounded = std::nearbyint(static_cast<double>(percent) * 10.0) / 10.0;
    return numberText(rounded) + "%";
}

void gameScenePanel::refreshScore() {
    setText(weightTxt, numberText(weightCount) + "kg");
    setText(rankTxt, rankPercentText(weightCount, maxWeight));
    setText(comboTxt, timesText(comboCount));
}

void gameScenePanel::getScore(std::int32_t score) {
    if (!comboNode) return;
    comboNode->setActive(true);
    auto* bg = comboNode->find("lianjiBg");
    if (bg && bg->activeSelf())
        comboCount += 1;
    else
        comboCount = 1;
    weightCount += static_cast<float>(score);
    refreshScore();
    if (auto* anim = comboNode->getComponent<engine::Animator>()) anim->play("comboAnim", 0, 0.0f);
}

void gameScenePanel::refreshLevelUIMsg(std::int32_t level, std::int32_t expNeed, std::int32_t exp) {
    if (level == 1) {
        nextNeedExp = 0;
    } else if (playerLevel < level) {
        try {
            nextNeedExp = static_cast<float>(MonsterDataInfo::GetInstance()->getDataById(level - 1).expNeed);
        } catch (const std::out_of_range&) {
            engine::log::warn("refreshLevelUIMsg: no monster row {}", level - 1);
        }
        engine::events().broadcast(GameEvents::ChangeLeftModel, level);
        engine::events().broadcast(GameEvents::ChangeRightModel, level + 1);
    }
    const float span = static_cast<float>(expNeed) - nextNeedExp;
    float fill = span > 0 ? (static_cast<float>(exp) - nextNeedExp) / span : 1.0f;
    setFill(scrollbar, fill);
    fill = fillOf(scrollbar);
    if (fill >= 1.0f) {
        if (playerLevel >= maxLevel) setActive(MaxSpr, true);
        setFill(scrollbar, 1.0f);
    }
    playerLevel = level;
}

void gameScenePanel::addTime(const TimedBoost& boost) {
    std::int32_t& time = this->*boost.time;
    time += boost.seconds;
    this->*boost.total = time;
    setFill(this->*boost.ring, 1);
    if (time == boost.seconds) this->*boost.countdown = startRoutine(countDown(boost));
    setText(this->*boost.label, "00:" + std::to_string(time));
    boost.started(*this);
}

void gameScenePanel::showTime(const TimedBoost& boost, float dt) {
    engine::Image* ring = (this->*boost.ring).get();
    engine::SceneObject* node = (this->*boost.node).get();
    if (this->*boost.time >= 1) {
        if (const std::int32_t total = this->*boost.total; total > 0 && ring)
            ring->fillAmount = clampedFill(ring->fillAmount - dt / static_cast<float>(total));
        slowMove(node, showPos);
    } else {
        if (ring) ring->fillAmount = 0;
        slowMove(node, hidePos);
    }
}

void gameScenePanel::cancel(const TimedBoost& boost) {
    engine::scheduler().stop(this->*boost.countdown);
    boost.ended(*this);
    this->*boost.time = this->*boost.total = 0;
}

engine::Routine gameScenePanel::countDown(const TimedBoost& boost) {
    std::int32_t& time = this->*boost.time;
    for (;;) {
        if (time <= 0) {
            boost.ended(*this);
            co_return;
        }
        co_await engine::seconds(1);
        time -= 1;
        setText(this->*boost.label, countdownText(time));
    }
}

void gameScenePanel::getdoubleWeight() {
    addTime(doubleWeight);
}

namespace {
// A prop's video says what it gives before it starts: the toast, in the current language.
void offer(const char* key) {
    AndroidHandle::ShowToast(ISingleton<LanguageManager>::Instance()->currentText(key));
}
}  // namespace

void gameScenePanel::getsuperPower() {
    offer("看完视频：10秒变成最强怪兽");
    video.request(*this, [this] { addTime(superPower); });
}

void gameScenePanel::getBlackHole() {
    offer("看完视频：获得一个黑洞");
    video.request(*this, [this] {
        blackHoleCount += 1;
        setText(blackHoleTxt, timesText(blackHoleCount));
    });
}

void gameScenePanel::useBlackHole() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    if (blackHoleCount <= 0) return;  // a charge is needed: the button is not a free field-clear
    blackHoleCount -= 1;
    setText(blackHoleTxt, timesText(blackHoleCount));
    if (blackHole) {
        blackHole->setActive(true);
        if (auto* anim = blackHole->getComponent<engine::Animator>()) anim->play("blackHole", 0, 0.0f);
    }
    BattleManager::Instance()->EatAllMonster();
}

void gameScenePanel::hideBlackHole() {
    setActive(blackHole, false);
}

void gameScenePanel::showjure() {
    setActive(hurtNode, true);
    hurtEvent = startRoutine(delayedExecution(3, [this] { setActive(hurtNode, false); }));
}

void gameScenePanel::showMonsterInvasion() {
    setActive(billowAttackNode, true);
    monsterEvent = startRoutine(delayedExecution(3, [this] { setActive(billowAttackNode, false); }));
}

engine::Routine gameScenePanel::delayedExecution(float waitTime, std::function<void()> callback) {
    co_await engine::seconds(waitTime);
    if (callback) callback();
}

void gameScenePanel::showGameFailPanel() {
    // The revive screen follows a death the open HUD shows. A closed HUD (built ahead of the first
    // match, or between matches) hears a death of a match played without it and leaves it alone.
    if (!object().activeInHierarchy()) return;
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::gameScenePanel);
    pm->showUI(PANEL_NAME::resurgencePanel, {}, {}, PanelArgs{playerLevel, weightCount});
}

void gameScenePanel::showGameSuccessPanel() {
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::gameScenePanel);
    pm->showUI(PANEL_NAME::victoryPanel, {}, {}, PanelArgs{playerLevel, weightCount});
}

std::map<std::string, std::string> gameScenePanel::getEndMsg() const {
    return {{std::to_string(playerLevel), numberText(weightCount)}};
}
