#include "game/ui/SingleModelUI.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/core/GameEvents.h"
#include "game/ui/ModelSlot.h"

void SingleModelUI::describe(engine::PropertySheet<SingleModelUI>& s) {
    s.field("middleModelParent", &SingleModelUI::middleModelParent);
}

void SingleModelUI::onCreate() {
    subscription_ =
        engine::events().add(GameEvents::ChangeMiddleModel, this, &SingleModelUI::ChangeMiddleModel);
    engine::log::info("Finish");
}

void SingleModelUI::onStart() {
    FitScreenSize();
}

void SingleModelUI::FitScreenSize() {
    ModelSlot::fitScreenSize(object(), &object());
}

void SingleModelUI::ChangeMiddleModel(std::int32_t monsterId) {
    ModelSlot::show(middleModelParent.get(), monsterId);
}

void TopModelUI::describe(engine::PropertySheet<TopModelUI>& s) {
    s.field("leftModelParent", &TopModelUI::leftModelParent);
    s.field("RightModelParent", &TopModelUI::RightModelParent);
}

void TopModelUI::onCreate() {
    auto& bus = engine::events();
    subscriptions_ += bus.add(GameEvents::ChangeLeftModel, this, &TopModelUI::ChangeLeftModel);
    subscriptions_ += bus.add(GameEvents::ChangeRightModel, this, &TopModelUI::ChangeRightModel);
}

void TopModelUI::onStart() {
    FitScreenSize();
}

void TopModelUI::FitScreenSize() {
    ModelSlot::fitScreenSize(object(), &object());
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
