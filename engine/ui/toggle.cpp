#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Toggle::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::stateOf(object()).interactable;
}

void Toggle::onCreate() {
    showGraphic();
}

void Toggle::onEnable() {
    if (auto* g = group.get()) g->add(*this);
}

void Toggle::onDisable() {
    if (auto* g = group.get()) g->remove(*this);
}

void Toggle::setGroup(ToggleGroup* g) {
    if (auto* old = group.get(); old && isActiveAndEnabled()) old->remove(*this);
    group = g;
    if (g && isActiveAndEnabled()) g->add(*this);
}

void Toggle::onPointerClick(const PointerEventData&) {
    if (!isInteractable()) return;
    setIsOn(!isOn);
}

void Toggle::setIsOn(bool on, bool notify) {
    if (on == isOn) return;
    ToggleGroup* g = group.get();
    // In a group that must keep one on, the one that is on cannot be switched off directly.
    if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) return;
    apply(on, notify);
    if (on && g) g->turnedOn(*this, notify);
}

void Toggle::apply(bool on, bool notify) {
    isOn = on;
    showGraphic();
    if (!notify) return;
    Ref<Toggle> self = this;
    if (!onValueChanged.empty()) onValueChanged.fire(object());
    if (!self) return;
    auto listeners = listeners_;
    for (auto& l : listeners) l(on);
}

void Toggle::showGraphic() {
    if (auto* g = graphic.get()) g->setActive(isOn);
}

void ToggleGroup::add(Toggle& t) {
    Ref<Toggle> r = &t;
    if (std::find(toggles_.begin(), toggles_.end(), r) == toggles_.end()) toggles_.push_back(r);
    // A second toggle that arrives switched on yields to the one already on.
    if (t.isOn)
        for (auto& o : toggles_)
            if (o && o.get() != &t && o->isOn) {
                t.apply(false, false);
                break;
            }
}

void ToggleGroup::remove(Toggle& t) {
    Ref<Toggle> r = &t;
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), r), toggles_.end());
}

void ToggleGroup::turnedOn(Toggle& t, bool notify) {
    // Walk a copy: listeners may change the group.
    auto members = toggles_;
    for (auto& o : members)
        if (o && o.get() != &t && o->isOn) o->apply(false, notify);
}

Toggle* ToggleGroup::activeToggle() const {
    for (auto& o : toggles_)
        if (o && o->isOn) return o.get();
    return nullptr;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    auto members = toggles_;
    for (auto& o : members)
        if (o && o->isOn) o->apply(false, notify);
}

void ToggleGroup::onStart() {
    // Keep the rule from the first live frame: one toggle on unless switching off is allowed.
    if (!allowSwitchOff && !activeToggle())
        for (auto& o : toggles_)
            if (o) {
                o->apply(true, false);
                break;
            }
}

}  // namespace engine
