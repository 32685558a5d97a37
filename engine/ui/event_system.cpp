/*
 * Turns pointer input into down, drag, up and click calls on the UI nodes beneath it. Each
 * process() call latches the input, then runs press, move and release in that order. A press
 * raycasts the canvases and keeps, separately for down, click and drag, the nearest handler at or
 * above the hit node; later calls go to those kept handlers as long as they are live. Canvases are
 * walked in draw order and the last hit wins, so the topmost node gets the press.
 */
#include "engine/ui/event_system.h"
#include "engine/platform/input.h"

#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {

struct Found {
    Component* component = nullptr;
    PointerHandler* handler = nullptr;
};

/// The nearest handler of `kind` from `node` up. A handler found that does not accept the pointer
/// ends the search with nothing: the event is swallowed, not passed to its ancestors.
Found findHandler(SceneObject* node, unsigned kind) {
    for (SceneObject* o = node; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component& c = o->component(i);
            // A disabled component is passed over and the search goes on upwards, unlike an
            // enabled one that refuses the pointer, which ends it.
            if (c.destroyed() || !c.enabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(&c);
            if (!h || !(h->pointerEvents() & kind)) continue;
            if (!c.isActiveAndEnabled() || !h->acceptsPointer()) return {};
            return {&c, h};
        }
    return {};
}

// Looks at this node's own groups only. The walks come down through the ancestors and prune at the
// first false; groups above the canvas are covered by the callers' stateOf check on its root.
bool blocks(const SceneObject& node) {
    for (std::size_t i = 0; i < node.componentCount(); ++i)
        if (const Component& c = node.component(i); typeid(c) == typeid(CanvasGroup) && c.enabled() &&
                                                    !c.destroyed() &&
                                                    !static_cast<const CanvasGroup&>(c).blocksRaycasts)
            return false;
    return true;
}

bool hitsGraphic(const SceneObject& node, const UiFrame& f, float k, glm::vec2 p) {
    // The first enabled raycast target settles it. A node without one is not hit itself, though
    // its children may be.
    for (std::size_t i = 0; i < node.componentCount(); ++i)
        if (auto* g = componentCast<Graphic>(&node.component(i));
            g && g->raycastTarget && g->enabled() && !g->destroyed())
            return UiLayout::contains(f, k, p);
    return false;
}

// `stale`: the node's frame was worked out again (UiLayout::currentFrame).
void raycastTree(SceneObject& node, const UiFrame& f, bool stale, float k, glm::vec2 p, SceneObject*& hit) {
    if (!node.activeInHierarchy() || !blocks(node)) return;
    if (hitsGraphic(node, f, k, p)) hit = &node;
    // No early exit: a child or later sibling that is hit overwrites this node, and children are
    // tested even when the point lies outside their parent.
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        SceneObject& child = node.child(i);
        if (!child.activeSelf()) continue;
        // Copied for each child, so that a change to the flag for one child does not reach its
        // siblings.
        bool childStale = stale;
        const UiFrame cf = UiLayout::currentFrame(f, child, childStale);
        raycastTree(child, cf, childStale, k, p, hit);
    }
}

void collectClickable(SceneObject& node, const UiFrame& f, bool stale, float k,
                      std::vector<ScreenRect>& out) {
    if (!node.activeInHierarchy() || !blocks(node)) return;
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        Component& c = node.component(i);
        if (c.destroyed() || !c.enabled()) continue;
        auto* h = componentCast<PointerHandler>(&c);
        // The first accepting click handler ends the loop, so a node with two of them still adds
        // one rectangle.
        if (h && (h->pointerEvents() & PointerClick) && h->acceptsPointer() && f.hasRect) {
            out.push_back(UiLayout::toScreen(f, k));
            break;
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        SceneObject& child = node.child(i);
        if (!child.activeSelf()) continue;
        bool childStale = stale;
        const UiFrame cf = UiLayout::currentFrame(f, child, childStale);
        collectClickable(child, cf, childStale, k, out);
    }
}

}  // namespace

void EventSystem::clickableRects(std::vector<ScreenRect>& out) const {
    out.clear();
    for (Canvas* canvas : Canvas::active(engine_.scene())) {
        SceneObject& root = canvas->object();
        if (!CanvasGroup::stateOf(root).blocksRaycasts) continue;
        const UiFrame frame = canvas->rootFrame();
        collectClickable(root, frame, !canvas->laidOutIn(frame), canvas->scaleFactor(), out);
    }
}

SceneObject* EventSystem::raycast(glm::vec2 p) const {
    SceneObject* hit = nullptr;
    for (Canvas* canvas : Canvas::active(engine_.scene())) {
        SceneObject& root = canvas->object();
        if (!CanvasGroup::stateOf(root).blocksRaycasts) continue;
        const UiFrame frame = canvas->rootFrame();
        // Unless the last layout used this same root frame, the frames it left do not apply, so
        // the walk starts out stale.
        raycastTree(root, frame, !canvas->laidOutIn(frame), canvas->scaleFactor(), p, hit);
    }
    return hit;
}

void EventSystem::Held::set(Component* c, PointerHandler* h) {
    component = c;
    handler = h;
}

PointerHandler* EventSystem::Held::live() const {
    Component* c = component.get();
    // The handler is a plain pointer into the component, so it is touched only after the reference
    // shows that the component still exists.
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) return nullptr;
    return handler->acceptsPointer() ? handler : nullptr;
}

SceneObject* EventSystem::pressedObject() const {
    Component* c = down_.component.get();
    if (!c) c = click_.component.get();
    return c ? &c->object() : nullptr;
}

void EventSystem::reset() {
    pressing_ = dragging_ = false;
    down_.reset();
    click_.reset();
    drag_.reset();
}

void EventSystem::process(Engine& engine) {
    Input& in = engine.input();
    in.latch();
    if (in.wentDown()) press(in.pressPosition());
    // The press began at pressPosition; if the pointer is elsewhere by now, this catches up before
    // the release, so a quick swipe within one call can still count as a drag.
    if (pressing_ && in.position() != data_.position) move(in.position());
    if (pressing_ && in.wentUp()) release(in.position());
}

void EventSystem::press(glm::vec2 at) {
    reset();
    pressing_ = true;
    data_ = {};
    data_.position = data_.pressPosition = at;
    SceneObject* hit = raycast(at);
    if (!hit) return;
    const Found down = findHandler(hit, PointerDown);
    const Found click = findHandler(hit, PointerClick);
    const Found drag = findHandler(hit, PointerBeginDrag | PointerDrag | PointerEndDrag);
    down_.set(down.component, down.handler);
    click_.set(click.component, click.handler);
    drag_.set(drag.component, drag.handler);
    // Called last, once all three handlers are kept, so pressedObject() already answers from
    // inside it.
    if (down.handler) down.handler->onPointerDown(data_);
}

void EventSystem::move(glm::vec2 to) {
    data_.delta = to - data_.position;
    data_.position = to;
    if (!dragging_) {
        const glm::vec2 d = to - data_.pressPosition;
        // Measured from the press point, so small moves add up. With a threshold of 10, a total of
        // (3, 4) gives 25 < 100 and stays a press; (6, 8) gives 100 and starts a drag.
        if (glm::dot(d, d) < dragThreshold * dragThreshold) return;
        // Past the threshold the press is a drag, whether or not anything under it takes drags: its
        // release clicks nothing (a long swipe that ends on the button it began on is no press).
        dragging_ = true;
        data_.dragging = true;
        if (PointerHandler* h = drag_.live()) h->onBeginDrag(data_);
    }
    // The move that crosses the threshold sends both calls. live() is asked again because
    // onBeginDrag may have disabled or destroyed the handler.
    if (PointerHandler* h = drag_.live()) h->onDrag(data_);
}

void EventSystem::release(glm::vec2 at) {
    data_.position = at;
    data_.delta = {0, 0};
    pressing_ = false;
    // Goes out before the end of the drag or the click, whose handlers are checked afterwards: one
    // disabled by this call gets neither.
    if (PointerHandler* h = down_.live()) h->onPointerUp(data_);
    if (dragging_) {
        if (PointerHandler* h = drag_.live()) h->onEndDrag(data_);
    } else if (PointerHandler* h = click_.live()) {
        // A click needs the release over the same control the press found.
        const Found there = findHandler(raycast(at), PointerClick);
        if (there.component == click_.component.get()) h->onPointerClick(data_);
    }
    reset();
}

}  // namespace engine
