#pragma once
// resurgencePanel: the revive offer after the player's death. Shows the dead monster, counts down
// from 5 with a draining ring, offers a revive for a rewarded video and, from the count of 3, a
// no-thanks button to the settlement. When the countdown runs out an interstitial is shown and the
// settlement opens.
#include <memory>
#include <vector>

#include "engine/tasks/scheduler.h"
#include "game/ui/Panel.h"
#include "game/ui/RewardedVideo.h"

namespace engine {
class Image;
struct Sprite;
template <class T>
class PropertySheet;
}  // namespace engine

class resurgencePanel : public Panel {
  public:
    engine::Ref<engine::SceneObject> noThanksBtn;
    engine::Ref<engine::Image> countDownNum;
    engine::Ref<engine::Image> countDownBg;
    /// Entry i shows the digit i + 1.
    std::vector<std::shared_ptr<const engine::Sprite>> numSprArr;
    engine::Ref<engine::SceneObject> middleModelParent;
    engine::RoutineHandle countDownEvent;
    std::string endLevel;
    std::string endWeight;

    static void describe(engine::PropertySheet<resurgencePanel>& s);

    void Show(const OptionalPanelArgs& args) override;
    void Hide() override;

    void showGameOverPanel();
    /// The revive button. Takes no second press while its video is pending.
    void showGameScenePanel();

    /// The analytics band text of a death at `level`.
    static const char* deathBand(std::int32_t level);

    RewardedVideo video;

  protected:
    void RegisterUI() override;
    void onStart() override;
    void update() override;
    std::span<const Operation> operations() const override;

  private:
    void ChangeMiddleModel(int monsterId);
    void FitScreenSize();
    engine::Routine countDownTime();
};
