/*
 * Looks up a control by path and tests step by step whether a press at its centre would reach it.
 * findPressPoint stops at the first obstacle and records it in the PressPoint, and reason later
 * turns that record into a sentence.
 */
#include "engine/ui/press_point.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// The components of the object that take pointer events and say they take none now.
bool refusesPointer(const SceneObject& o) {
    // One refusing handler is enough, even beside another that accepts. Ancestors are not asked.
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (const auto* h = dynamic_cast<const PointerHandler*>(&o.component(i)); h && !h->acceptsPointer())
            return true;
    return false;
}

std::string pathOf(const SceneObject* o) {
    std::string path;
    // Names go in at the front, so the climb ends with the root first: startBtn, then
    // choosePanel/startBtn, then Canvas/choosePanel/startBtn.
    for (; o; o = o->parent()) path.insert(0, path.empty() ? o->name() : o->name() + '/');
    return path;
}
}  // namespace

PressPoint findPressPoint(Engine& engine, std::string_view path) {
    PressPoint p;
    p.control = engine.scene().findPath(path);
    if (!p.control) {
        p.refusal = PressRefusal::Missing;
        return p;
    }
    auto* rect = p.control->getComponent<RectTransform>();
    if (!rect) {
        p.refusal = PressRefusal::NotUiNode;
    } else if (!p.control->activeInHierarchy()) {
        p.refusal = PressRefusal::Inactive;
    } else if (refusesPointer(*p.control)) {
        p.refusal = PressRefusal::NotInteractable;
    } else {
        const ScreenRect r = rect->screenRect();
        const glm::vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        SceneObject* hit = engine.eventSystem().raycast(centre);
        // A hit on a child counts because events climb from the hit element to its ancestors'
        // handlers; a hit on an ancestor does not, as events never go down to the control.
        if (hit && (hit == p.control || hit->isDescendantOf(*p.control))) {
            p.at = centre;
        } else {
            p.refusal = PressRefusal::Covered;  // or still sliding in from off the screen
            p.cover = hit;
        }
    }
    return p;
}

// The path is passed in because PressPoint does not keep it. The cover must still be alive, since
// its name is read here.
std::string PressPoint::reason(std::string_view path) const {
    const std::string quoted = "'" + std::string(path) + "'";
    switch (refusal) {
        case PressRefusal::None:
            return {};
        case PressRefusal::Missing:
            return "no object at " + quoted;
        case PressRefusal::NotUiNode:
            return quoted + " is not a UI node (no RectTransform)";
        case PressRefusal::Inactive:
            return "cannot press " + quoted + ": it is not active";
        case PressRefusal::NotInteractable:
            return "cannot press " + quoted + ": it is not interactable";
        case PressRefusal::Covered:
            return "cannot press " + quoted + ": " +
                   (cover ? "'" + pathOf(cover) + "' is over it"
                          : std::string("nothing is there to take the press"));
    }
    return {};
}

}  // namespace engine
