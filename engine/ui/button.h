#pragma once
// Button: a control that calls something when clicked (pressed and released on it). It fires its
// name binding (onClick, see operation_binding.h) and then the listeners code added, in the order
// added. A button that is not interactable, or sits in a canvas group that is not, takes no presses;
// its rectangle still covers what lies below.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/operation_binding.h"
#include "engine/ui/pointer_event.h"

namespace engine {

template <class T>
class PropertySheet;

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    OperationBinding onClick;

    static void describe(PropertySheet<Button>& s);

    /// Adds a listener called on every click, after the name binding.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    /// Interactable itself and in every enclosing canvas group, active and enabled.
    bool isInteractable() const;
    /// What a click does (also for code that clicks it directly).
    void click();

    unsigned pointerEvents() const override { return PointerDown | PointerUp | PointerClick; }
    bool acceptsPointer() const override { return isInteractable(); }
    void onPointerClick(const PointerEventData&) override { click(); }

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
