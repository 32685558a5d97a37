#pragma once
// gameOverPanel: the settlement. Ends the battle, shows the level, this match's weight and the best
// weight ever, and places the player on a leaderboard of generated opponents that scrolls toward the
// player's rank while the player's own row flies in. The triple button offers three times the weight
// for a rewarded video; afterwards, or through the normal button, the player goes home.
#include <array>
#include <functional>
#include <glm/vec3.hpp>
#include <string_view>

#include "engine/tasks/scheduler.h"
#include "game/ui/Panel.h"
#include "game/ui/RewardedVideo.h"

namespace engine {
class Text;
class Button;
template <class T>
class PropertySheet;
}  // namespace engine

class gameOverPanel : public Panel {
  public:
    engine::Ref<engine::SceneObject> rankList;      // six rows "rankItem1".."rankItem6"
    engine::Ref<engine::SceneObject> rankSelfNode;  // the player's own row
    engine::Ref<engine::Text> levelNum, weightNum, maxWeightNum;
    engine::Ref<engine::Button> tripleBtn, normalBtn;
    std::int32_t nowLastRankNum = 6;
    std::int32_t prePoint = 33;
    engine::RoutineHandle AnimEvent, selfAnimEvent, normalEvent, autoJumpEvent;
    std::int32_t rankSelf = 0;
    glm::vec3 startPos{0}, endPos{0};
    static constexpr std::array<std::string_view, 30> flagNameArr{
        "China",  "Argentina", "Australian", "Austria",    "Barbados",    "Brazil", "Bulgaria", "Canada",
        "Chile",  "Columbia",  "Cuba",       "Czech",      "England",     "France", "Hungary",  "Iceland",
        "Italy",  "Jamaica",   "Mexico",     "NewZealand", "Nicaragua",   "Norway", "Panama",   "Portugal",
        "Russia", "Singapore", "Spain",      "Sweden",     "Switzerland", "USA"};

    static void describe(engine::PropertySheet<gameOverPanel>& s);
    /// Loads the flag picture of flagNameArr[i] (the leaderboard's rows show them), if not yet held.
    static void LoadFlag(std::size_t i);

    void Show(const OptionalPanelArgs& args) override;
    void Hide() override;

    void GetTripleWeightBtn();
    void showChoosePanel();
    void showADSPanel();

    /// The leaderboard rank of a weight, from the rank bands.
    static std::int32_t GetRank(std::int32_t score);

    RewardedVideo video;

  protected:
    void RegisterUI() override;
    std::span<const Operation> operations() const override;

  private:
    void InitSettlementAnim();
    void initRankItems();
    void refreshmaxWeight();
    engine::Routine listAnimation();
    engine::Routine rankSelfAnim();
    engine::Routine delayedExecution(float waitTime, std::function<void()> callback);
    engine::RoutineHandle startRoutine(engine::Routine r);
    std::string weightText() const;
    std::string randomFlag() const;
    void setRow(std::int32_t row, std::int32_t rankNum, const std::string& flagName);
    void putSelfUnderTop();
};
