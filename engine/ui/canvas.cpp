#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {
// Canvases register while live. Refs, because a scene torn down all at once sends no onDisable.
struct CanvasRegistry {
    std::vector<Ref<Canvas>> refs;
    std::vector<Canvas*> live;  // rebuilt on each read
};
CanvasRegistry& registry() {
    static CanvasRegistry r;
    return r;
}

void layoutChildren(const UiFrame& frame, SceneObject& node) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        SceneObject& child = node.child(i);
        layoutChildren(UiLayout::childFrame(frame, child), child);
    }
}
}  // namespace

float Canvas::scaleFactor() const {
    const ScreenInfo screen = Engine::current().screen();
    if (screen.width <= 0 || screen.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    return std::min(static_cast<float>(screen.width) / referenceResolution.x,
                    static_cast<float>(screen.height) / referenceResolution.y);
}

glm::vec2 Canvas::size() const {
    const ScreenInfo screen = Engine::current().screen();
    return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / scaleFactor();
}

void Canvas::layout() { layoutChildren(UiLayout::canvasFrame(size()), object()); }

const std::vector<Canvas*>& Canvas::active() {
    auto& r = registry();
    r.live.clear();
    std::erase_if(r.refs, [](const Ref<Canvas>& c) { return !c; });
    for (auto& c : r.refs)
        if (c->isActiveAndEnabled()) r.live.push_back(c.get());
    return r.live;
}

void Canvas::onEnable() {
    auto& refs = registry().refs;
    std::erase_if(refs, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    // Sorted by sortingOrder; a new canvas goes after those of equal order.
    auto at = std::upper_bound(refs.begin(), refs.end(), sortingOrder,
                               [](int order, const Ref<Canvas>& c) { return order < c->sortingOrder; });
    refs.insert(at, Ref<Canvas>(this));
}

void Canvas::onDisable() {
    std::erase_if(registry().refs, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

void Canvas::lateUpdate() {
    placeInCamera();
    layout();
}

void Canvas::placeInCamera() {}

}  // namespace engine
