#pragma once
// superEvolutionPanel: the step between home and a match, and the only place a match starts. A
// normal start begins at level 1; a super-evolution start, after a rewarded video, rolls a start
// level from 3 to 6, plays the evolution with the new monster and then starts there.
#include <functional>

#include "engine/tasks/scheduler.h"
#include "game/ui/Panel.h"
#include "game/ui/RewardedVideo.h"

namespace engine {
class Button;
template <class T>
class PropertySheet;
}  // namespace engine

class superEvolutionPanel : public Panel {
  public:
    std::int32_t startLevel = 1;
    engine::Ref<engine::Button> normalStartBtn;
    engine::Ref<engine::Button> evolutionStartBtn;
    engine::Ref<engine::SceneObject> LightNode;
    /// The model slot; carries the animator that plays "superEvoAnim".
    engine::Ref<engine::SceneObject> middleModelParent;

    static void describe(engine::PropertySheet<superEvolutionPanel>& s);

    void Show(const OptionalPanelArgs& args) override;
    void Hide() override;

    /// Both starts take no press while a super-start video is pending or a start is under way.
    void normalStart();
    void superStart();
    void showGameScenePanel();
    /// Back: home again, unless a start is already on its way.
    void backHome();

    RewardedVideo video;

  protected:
    void RegisterUI() override;
    void onStart() override;
    std::span<const Operation> operations() const override;

  private:
    void ChangeMiddleModel(int monsterId);
    void FitScreenSize();
    void matchStart();
    void setButtonsInteractable(bool on);
    engine::Routine delayedExecution(float waitTime, std::function<void()> callback);
    void delayed(float waitTime, std::function<void()> callback);
    bool starting_ = false;  // a start was chosen; the match begins shortly
};
