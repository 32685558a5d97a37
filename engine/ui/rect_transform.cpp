#include "engine/ui/rect_transform.h"

#include "engine/ui/ui_layout.h"

namespace engine {

void RectTransform::onCreate() {
    // A template that speaks of position or size means both: what it leaves out is 0 (position)
    // or the size the offsets give.
    if (!hasPendingSize_ && !hasPendingPosition_) return;
    const glm::vec2 size = hasPendingSize_ ? pendingSize_ : sizeDelta();
    const glm::vec2 at = hasPendingPosition_ ? pendingPosition_ : glm::vec2(0.0f);
    offsetMin = at - size * pivot;
    offsetMax = at + size * (glm::vec2(1.0f) - pivot);
    hasPendingSize_ = hasPendingPosition_ = false;
}

ScreenRect RectTransform::screenRect() const {
    float k = 1.0f;
    const UiFrame f = UiLayout::resolve(object(), &k);
    return UiLayout::toScreen(f, k);
}

glm::vec2 RectTransform::rectSize() const {
    return UiLayout::resolve(object()).rectSize;
}

bool RectTransform::contains(glm::vec2 screenPoint) const {
    float k = 1.0f;
    const UiFrame f = UiLayout::resolve(object(), &k);
    return UiLayout::contains(f, k, screenPoint);
}

}  // namespace engine
