#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

void RectTransform::onCreate() {
    // A template that speaks of position or size means both: what it leaves out is 0 (position)
    // or the size the offsets give.
    if (hasPendingSize_ || hasPendingPosition_) {
        const glm::vec2 size = hasPendingSize_ ? pendingSize_ : sizeDelta();
        const glm::vec2 at = hasPendingPosition_ ? pendingPosition_ : glm::vec2(0.0f);
        offsetMin_ = at - size * pivot_;
        offsetMax_ = at + size * (glm::vec2(1.0f) - pivot_);
        hasPendingSize_ = hasPendingPosition_ = false;
    }
    // A new node (or one a template made) is laid out in the next layout, whatever was written
    // before it came alive.
    alive_ = true;
    object().markLayoutChanged();
}

void RectTransform::onDisable() {
    // Taken away (or its object hidden, which the layout skips anyway): the node is a point now.
    object().markLayoutChanged();
}

void RectTransform::changed() {
    if (alive_) object().markLayoutChanged();
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    changed();
}

void RectTransform::setOffsets(glm::vec2 min, glm::vec2 max) {
    if (min == offsetMin_ && max == offsetMax_) return;
    offsetMin_ = min;
    offsetMax_ = max;
    changed();
}

void RectTransform::setPivot(glm::vec2 pivot) {
    if (pivot == pivot_) return;
    pivot_ = pivot;
    changed();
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
