#include "engine/ui/rect_transform.h"

#include "engine/ui/ui_layout.h"

namespace engine {

ScreenRect RectTransform::screenRect() const {
    float k = 1.0f;
    const UiFrame f = UiLayout::resolve(object(), &k);
    return UiLayout::toScreen(f, k);
}

glm::vec2 RectTransform::rectSize() const { return UiLayout::resolve(object()).rectSize; }

bool RectTransform::contains(glm::vec2 screenPoint) const {
    float k = 1.0f;
    const UiFrame f = UiLayout::resolve(object(), &k);
    return UiLayout::contains(f, k, screenPoint);
}

}  // namespace engine
