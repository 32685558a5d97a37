#pragma once
// Pointer events as UI elements receive them. PointerEventData is what a press, click or drag
// carries; PointerHandler is the interface a component implements to receive them. Positions are
// screen pixels with the origin at the bottom-left corner, y up (the engine's screen space).
#include <glm/glm.hpp>

namespace engine {

struct PointerEventData {
    glm::vec2 position{0.0f};       // where the pointer is now
    glm::vec2 delta{0.0f};          // movement since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};  // where it went down
    int pointerId = 0;              // -1 the mouse, 0.. touches
    bool dragging = false;          // a drag began during this press
};

/// The kinds of pointer event, as bits so a handler can say which it takes.
enum PointerEventKind : unsigned {
    PointerDown = 1u << 0,
    PointerUp = 1u << 1,
    PointerClick = 1u << 2,
    PointerBeginDrag = 1u << 3,
    PointerDrag = 1u << 4,
    PointerEndDrag = 1u << 5,
    PointerAll = 0x3fu,
};

/// Implemented by components (alongside engine::Component) that react to the pointer. The event
/// system hands each kind of event to the nearest handler of that kind, starting at the topmost
/// element under the pointer and walking up its ancestors; a handler that is found but does not
/// accept the pointer right now (a non-interactable button) swallows the event.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    /// Which kinds this handler takes (PointerEventKind bits).
    virtual unsigned pointerEvents() const { return PointerAll; }
    /// False while it should take nothing (not interactable).
    virtual bool acceptsPointer() const { return true; }

    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onEndDrag(const PointerEventData&) {}
};

}  // namespace engine
