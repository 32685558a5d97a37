#pragma once
// gameScenePanel: the battle HUD. Shows weight, rank percentage, combo, the level bar, the two timed
// props with their rings and countdowns, the black-hole button, and the injury and invasion
// warnings. It follows the battle through the event bus, turns the diamond and the black hole into
// rewarded-video offers, pauses the game after five seconds without a touch, and hands over to the
// revive panel when the player dies.
#include <glm/vec3.hpp>
#include <map>
#include <string>

#include "engine/events/event_bus.h"
#include "engine/tasks/scheduler.h"
#include "game/ui/Panel.h"
#include "game/ui/RewardedVideo.h"

namespace engine {
class Image;
class Text;
template <class T>
class PropertySheet;
}  // namespace engine

class gameScenePanel : public Panel {
  public:
    // ---- parts of the panel's UI tree (set on the asset)
    engine::Ref<engine::SceneObject> stopMask;
    engine::Ref<engine::SceneObject> comboNode;  // has the child "lianjiBg" and the state "comboAnim"
    engine::Ref<engine::SceneObject> MaxSpr;
    engine::Ref<engine::Image> scrollbar;
    engine::Ref<engine::Text> weightTxt, rankTxt, comboTxt;
    engine::Ref<engine::SceneObject> blackHoleNode, doubleWeightNode, superPowerNode;
    engine::Ref<engine::Text> blackHoleTxt, doubleWeightTxt, superPowerTxt;
    engine::Ref<engine::Image> potionIconCircle, gemIconCircle;
    engine::Ref<engine::SceneObject> blackHole;  // the effect, with the state "blackHole"
    engine::Ref<engine::SceneObject> hurtNode;
    engine::Ref<engine::SceneObject> billowAttackNode;
    /// The first match's hint ("drag anywhere to move" with a moving finger): child "firstHint".
    engine::Ref<engine::SceneObject> firstHint;
    /// The hint's finger (its child "finger"), which slides to and fro while the hint shows.
    engine::Ref<engine::SceneObject> hintFinger;

    // ---- state
    std::int32_t comboCount = 1;
    float weightCount = 0;
    float maxWeight = 100000;
    engine::RoutineHandle stateEvent, gemEvent, potionEvent, hurtEvent, monsterEvent;
    std::int32_t doubleWeightTime = 0, totalDoubleWeightTime = 0;
    std::int32_t blackHoleCount = 0;
    std::int32_t superPowerTime = 0, totalSuperPowerTime = 0;
    glm::vec3 showPos{0}, hidePos{0};
    float nextNeedExp = 0;
    std::int32_t maxLevel = 20;
    std::int32_t playerLevel = 0;

    static void describe(engine::PropertySheet<gameScenePanel>& s);

    void Show(const OptionalPanelArgs& args) override;
    void Hide() override;

    // ---- event-bus handlers
    void getScore(std::int32_t score);
    void refreshLevelUIMsg(std::int32_t level, std::int32_t expNeed, std::int32_t exp);
    void showGameFailPanel();
    void showjure();
    void showMonsterInvasion();
    void getdoubleWeight();
    void getBlackHole();
    void getsuperPower();

    // ---- controls and animations
    /// The black-hole button: spends one charge to swallow every enemy. Without a charge it does
    /// nothing but the click.
    void useBlackHole();
    /// Called at the end of the black-hole clip.
    void hideBlackHole();
    void showGameSuccessPanel();
    std::map<std::string, std::string> getEndMsg() const;

    void gamePause();
    void gamePlay();
    /// Rewrites the weight, rank and combo labels. The rank percentage does not go below 0 %.
    void refreshScore();

    /// "100 - weight / maxWeight * 100" rounded to one decimal, not below 0, followed by "%".
    static std::string rankPercentText(float weight, float maxWeight);

    RewardedVideo video;

  protected:
    void RegisterUI() override;
    void update() override;
    std::span<const Operation> operations() const override;

  private:
    /// A timed prop of the HUD (the potion's double weight, the diamond's super power): the seconds
    /// each pickup adds, the fields that count and show it, and what it does on a pickup and when
    /// its time is over.
    struct TimedBoost;
    static const TimedBoost doubleWeight, superPower;

    void init();
    void initProps();
    void slowMove(engine::SceneObject* node, const glm::vec3& targetPos);
    void showFirstHint();
    engine::Routine promptMove();
    /// A pickup: more time, the ring full again over the new total, one countdown.
    void addTime(const TimedBoost& boost);
    /// Every frame: the ring drains and the indicator slides in while time is left.
    void showTime(const TimedBoost& boost, float dt);
    /// Ends the boost at once (the HUD closes): no countdown, no time, its effect undone.
    void cancel(const TimedBoost& boost);
    /// One second at a time down to 0, then the boost's effect ends.
    engine::Routine countDown(const TimedBoost& boost);
    engine::Routine delayedExecution(float waitTime, std::function<void()> callback);
    engine::RoutineHandle startRoutine(engine::Routine r);
    engine::Subscriptions subscriptions_;  // the eight handlers above; end with the panel
};
