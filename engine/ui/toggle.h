#pragma once
// Toggle: an on/off control. A click flips it; in a ToggleGroup turning one on turns the others off,
// and clicking the one that is on leaves it on (unless the group allows switching off), so exactly
// one stays on. `graphic` (the check mark) is shown while it is on. Every change fires the name
// binding onValueChanged and the listeners added by code with the new value.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/operation_binding.h"
#include "engine/ui/pointer_event.h"

namespace engine {

template <class T>
class PropertySheet;

class ToggleGroup;
class SceneObject;

class Toggle : public Component, public PointerHandler {
  public:
    bool isOn = false;
    bool interactable = true;
    Ref<ToggleGroup> group;
    Ref<SceneObject> graphic;
    OperationBinding onValueChanged;

    static void describe(PropertySheet<Toggle>& s);

    /// Sets the value; with notify, a change fires the binding and listeners. Keeps the group's rule.
    void setIsOn(bool on, bool notify = true);
    void addListener(std::function<void(bool)> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    bool isInteractable() const;
    /// Moves the toggle into `g` (nullptr: no group), for toggles made by code.
    void setGroup(ToggleGroup* g);

    unsigned pointerEvents() const override { return PointerDown | PointerUp | PointerClick; }
    bool acceptsPointer() const override { return isInteractable(); }
    void onPointerClick(const PointerEventData&) override;

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    friend class ToggleGroup;
    void apply(bool on, bool notify);
    void showGraphic();
    std::vector<std::function<void(bool)>> listeners_;
};

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    static void describe(PropertySheet<ToggleGroup>& s);

    /// Toggles of the group that are live (active and enabled).
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
    /// The first live toggle that is on, or nullptr.
    Toggle* activeToggle() const;
    void setAllTogglesOff(bool notify = true);

  protected:
    void onStart() override;

  private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);
    void turnedOn(Toggle& t, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
