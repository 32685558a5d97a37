#pragma once
// EventSystem: routes the pointer to UI elements. Each frame, right after the backend's events are
// read, it turns the input's press, movement and release into pointer events:
//   press        onPointerDown to the nearest down-handler of the topmost element under the pointer;
//   movement     once the pointer is dragThreshold pixels or more from where it went down, onBeginDrag
//                and then onDrag (position and delta since the last drag event) to the nearest
//                drag-handler found at the press; onDrag again on every later movement;
//   release      onPointerUp to the down-handler, then onPointerClick if no drag began and the
//                release lands on the same click-handler the press found, or onEndDrag after a drag.
// "Topmost" is the last graphic with raycastTarget in draw order (canvases by sortingOrder, nodes in
// sibling order, children over parents) whose rectangle holds the point. Inactive nodes, disabled
// graphics and subtrees of canvas groups that do not block touches are not hit; a handler that does
// not accept the pointer (not interactable) swallows the event.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/backend.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class Engine;
class SceneObject;
class Component;

class EventSystem {
  public:
    /// The system of `engine`: it hits the canvases of that engine's scene only.
    explicit EventSystem(Engine& engine) : engine_(engine) {}

    /// Pixels the pointer must move from its press before a drag begins.
    float dragThreshold = 10.0f;

    /// Delivers this frame's pointer events. Called by Engine::frame after pollEvents.
    void process(Engine& engine);

    /// The topmost element under a screen point (pixels, bottom-left origin), or nullptr.
    SceneObject* raycast(glm::vec2 screenPoint) const;
    /// Whether a press at the point would land on the UI.
    bool isOverUi(glm::vec2 screenPoint) const { return raycast(screenPoint) != nullptr; }
    /// The node of the handler that took the current press (empty when none).
    SceneObject* pressedObject() const;
    /// The screen rectangles of every control that takes clicks on the screen now (active,
    /// interactable buttons and toggles): where a message laid over the game must not go.
    void clickableRects(std::vector<ScreenRect>& out) const;
    bool dragging() const { return dragging_; }

    /// Forgets the current press without sending anything (scene changes).
    void reset();

  private:
    void press(glm::vec2 at);
    void move(glm::vec2 to);
    void release(glm::vec2 at);

    Engine& engine_;
    bool pressing_ = false;
    bool dragging_ = false;
    // The handlers the press found: the component (which tells whether it is still there) and its
    // handler side, worked out once at the press rather than at every move.
    struct Held {
        Ref<Component> component;
        PointerHandler* handler = nullptr;
        /// The handler while its component is there, active and enabled, and accepts the pointer.
        PointerHandler* live() const;
        void set(Component* c, PointerHandler* h);
        void reset() {
            component.reset();
            handler = nullptr;
        }
    };
    Held down_;
    Held click_;
    Held drag_;
    PointerEventData data_;
};

}  // namespace engine
