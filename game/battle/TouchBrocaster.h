#pragma once
// TouchBrocaster: sits on the full-screen touch surface of the scene and re-broadcasts its
// begin-drag and drag pointer events on the event bus ("OnBeginDrag", "OnDrag").
#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

class TouchBrocaster : public engine::Component, public engine::PointerHandler {
  public:
    unsigned pointerEvents() const override { return engine::PointerBeginDrag | engine::PointerDrag; }
    void onBeginDrag(const engine::PointerEventData& eventData) override { OnBeginDrag(eventData); }
    void onDrag(const engine::PointerEventData& eventData) override { OnDrag(eventData); }

    void OnBeginDrag(const engine::PointerEventData& eventData);
    void OnDrag(const engine::PointerEventData& eventData);
};
