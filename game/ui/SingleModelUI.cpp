#include "game/ui/SingleModelUI.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/world/camera.h"
#include "game/battle/CameraManager.h"
#include "game/core/GameEvents.h"
#include "game/ui/ModelSlot.h"

void SingleModelUI::describe(engine::PropertySheet<SingleModelUI>& s) {
    s.field(FENROOT_MEMBER(SingleModelUI, middleModelParent));
}

void SingleModelUI::onCreate() {
    subscription_ =
        engine::events().add(GameEvents::ChangeMiddleModel, this, &SingleModelUI::ChangeMiddleModel);
    engine::log::debug("Finish");
}

void SingleModelUI::onStart() {
    FitScreenSize();
}

// The canvas takes its scale in its own late update, which runs before this one (it was created
// first): a change shows in the frame it happens.
void SingleModelUI::lateUpdate() {
    FitScreenSize();
}

void SingleModelUI::FitScreenSize() {
    ModelSlot::fitScreenSize(canvas_.of(object()), &object(), 1.0f);
}

void SingleModelUI::ChangeMiddleModel(std::int32_t monsterId) {
    ModelSlot::show(middleModelParent.get(), monsterId);
}

void TopModelUI::describe(engine::PropertySheet<TopModelUI>& s) {
    s.field(FENROOT_MEMBER(TopModelUI, leftModelParent));
    s.field(FENROOT_MEMBER(TopModelUI, RightModelParent));
}

void TopModelUI::onCreate() {
    auto& bus = engine::events();
    subscriptions_ += bus.add(GameEvents::ChangeLeftModel, this, &TopModelUI::ChangeLeftModel);
    subscriptions_ += bus.add(GameEvents::ChangeRightModel, this, &TopModelUI::ChangeRightModel);
}

void TopModelUI::onStart() {
    FitScreenSize();
}

void TopModelUI::lateUpdate() {
    FitScreenSize();
}

void TopModelUI::FitScreenSize() {
    // The frames on the HUD are laid out in canvas units, which the UI camera's zoom does not move;
    // the models sit in them as they do at the resting zoom.
    // A canvas drawn smaller than the reference (the banner's strip taken from the screen) draws
    // its frames smaller too, and the models with them.
    // Everything the fit reads (the camera and its size, the screen, the canvas's settings and
    // scale) is part of the canvas's placement, made in the canvas's late update before this one.
    const engine::Canvas* canvas = canvas_.of(object());
    const std::uint64_t placement = canvas ? canvas->placement() : 0;
    if (placement != 0 && placement == fittedFor_ && object().localScale() == fittedScale_) return;
    float zoom = 1.0f;
    if (canvas) {
        if (const engine::Camera* cam = canvas->camera())
            if (cam->size > 0) zoom = cam->size / CameraManager::restingUiSize();
        zoom *= canvas->scaleFactor() * canvas->referenceResolution.y /
                static_cast<float>(engine::Engine::current().screen().height);
    }
    ModelSlot::fitScreenSize(canvas, &object(), zoom);
    fittedFor_ = placement;
    fittedScale_ = object().localScale();
}

void TopModelUI::ChangeLeftModel(std::int32_t monsterId) {
    ModelSlot::show(leftModelParent.get(), monsterId);
}

void TopModelUI::ChangeRightModel(std::int32_t monsterId) {
    if (!RightModelParent) return;
    if (monsterId > 20) {
        ModelSlot::clear(*RightModelParent);
        return;
    }
    ModelSlot::show(RightModelParent.get(), monsterId);
}
