#include "engine/ui/button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Button::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::stateOf(object()).interactable;
}

void Button::click() {
    if (!isInteractable()) return;
    Ref<Button> self = this;
    if (!onClick.empty()) onClick.fire(object());
    // The bound operation may have destroyed or disabled this button; listeners added by code
    // still hear the click unless the button is gone. Walk a copy: a listener may add listeners.
    if (!self) return;
    auto listeners = listeners_;
    for (auto& l : listeners) l();
}

}  // namespace engine
