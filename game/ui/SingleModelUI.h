#pragma once
// Model previews inside the UI. SingleModelUI shows one monster and follows "ChangeMiddleModel";
// TopModelUI shows the current monster on the left and the next one on the right and follows
// "ChangeLeftModel" / "ChangeRightModel". Both register when created and cancel the canvas's
// scaling on themselves when they first become live, and again whenever the canvas's scale (which
// follows the window and the UI camera's zoom) has changed since.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/events/event_bus.h"
#include "game/ui/ModelSlot.h"

namespace engine {
template <class T>
class PropertySheet;
}

class SingleModelUI : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> middleModelParent;

    static void describe(engine::PropertySheet<SingleModelUI>& s);

    void ChangeMiddleModel(std::int32_t monsterId);
    void FitScreenSize();

  protected:
    void onCreate() override;
    void onStart() override;
    void lateUpdate() override;

  private:
    engine::Subscription subscription_;  // ends with the preview
    ModelSlot::EnclosingCanvas canvas_;
};

class TopModelUI : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> leftModelParent;
    engine::Ref<engine::SceneObject> RightModelParent;

    static void describe(engine::PropertySheet<TopModelUI>& s);

    void ChangeLeftModel(std::int32_t monsterId);
    /// Above the last level (20) the right slot stays empty.
    void ChangeRightModel(std::int32_t monsterId);
    /// Cancels the canvas's scale and the UI camera's zoom away from its resting size: the two
    /// monsters keep the place and size they have in their frames on the HUD at every zoom, and
    /// whichever start (level 1, or a super start that zooms out as the HUD opens) began the match.
    void FitScreenSize();

  protected:
    void onCreate() override;
    void onStart() override;
    void lateUpdate() override;

  private:
    engine::Subscriptions subscriptions_;  // end with the preview
    ModelSlot::EnclosingCanvas canvas_;
    // The canvas placement the last fit was made for (0: none, or a canvas in no camera), and the
    // scale it gave: while both hold, the fit would come out the same.
    std::uint64_t fittedFor_ = 0;
    glm::vec3 fittedScale_{0.0f};
};
