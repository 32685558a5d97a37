#pragma once
// Panel: the base of every screen. A component on the root of a panel's UI tree; the panel manager
// opens and closes it by name. When the panel object is created it collects its "Key_"/"key_" child
// nodes into _keyDic and runs RegisterUI once, always before the first Show.
//
// Controls bind to a panel's public operations by name (a button's "onClick": "close"); each panel
// lists its operations in a table returned by operations().
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/component_registry.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/events/callback.h"
#include "game/ui/PANEL_NAME.h"
#include "game/ui/PanelArgs.h"

class Panel : public engine::Component {
  public:
    /// A template's ref to a Panel takes any of the panels.
    using RefBases = engine::ComponentBases<Panel>;
    using PANEL_NAME = com::Tarnwick::UI::PANEL_NAME;
    using PANEL_HIERARCHY = com::Tarnwick::UI::PANEL_HIERARCHY;

    // Set on the panel asset.
    PANEL_NAME PanelName = PANEL_NAME::MainUI;
    /// Stacking number, assigned by showUI when a non-base panel opens.
    std::int32_t layer = 0;
    engine::Callback<> _closeCallback;
    std::map<std::string, engine::Ref<engine::SceneObject>> _keyDic;
    // Set on the panel asset.
    PANEL_HIERARCHY _hierarchy = PANEL_HIERARCHY::BASE;

    PANEL_NAME panelName() const { return PanelName; }
    PANEL_HIERARCHY hierarchy() const { return _hierarchy; }
    const engine::Callback<>& closeCallback() const { return _closeCallback; }
    void setCloseCallback(engine::Callback<> cb) { _closeCallback = std::move(cb); }

    /// Brings the panel up to date for an opening.
    virtual void Show(const OptionalPanelArgs& args) = 0;
    /// Stops what the panel runs and resets what must not survive the closing. Runs while the
    /// panel's object is already inactive.
    virtual void Hide() = 0;

    /// The asset properties every panel has: "PanelName" and "_hierarchy".
    template <class T>
    static void describePanel(engine::PropertySheet<T>& s) {
        s.field(FENROOT_MEMBER(Panel, PanelName)).field(FENROOT_MEMBER(Panel, _hierarchy));
    }

    /// Fills _keyDic with every active node (the root included) named "Key_…" or "key_…".
    void GetCahsKey();

    bool hasOperation(std::string_view name) const override;
    bool invoke(std::string_view name) override;

  protected:
    /// One-time set-up of the panel's controls and listeners.
    virtual void RegisterUI() = 0;
    void onCreate() override;

    struct Operation {
        std::string_view name;
        void (*call)(Panel&);
    };
    /// The operations the panel's controls may bind to.
    virtual std::span<const Operation> operations() const { return {}; }

    template <class P, void (P::*Op)()>
    static void call(Panel& p) {
        (static_cast<P&>(p).*Op)();
    }

    /// A node of this panel by path ("topUI/rank"); nullptr when absent.
    engine::SceneObject* node(std::string_view path) const { return object().find(path); }

  private:
    void collectKeys(engine::SceneObject& node);
};
