#pragma once
// PanelManager: opens and closes panels by name. A panel is created from its asset on first opening
// and kept for the rest of the run; later openings only re-activate it. Panels that are not base
// screens are stacked above the others; whenever a closing leaves no stacked panel open, game time
// runs at normal speed again.
//
// A panel a match needs can be built ahead of its first opening (BuildAhead, on the home screen):
// it is made exactly as a first opening makes it (key collection, RegisterUI, localisation) and put
// away closed, so that opening it later is only an activation. Its first opening then places it
// last among the canvas's children, where creating it there would have put it.
//
// Asked to close a panel it never opened, it logs a warning and changes nothing; a panel whose asset
// cannot be loaded (or carries no Panel component) is logged and not opened.
#include <map>
#include <memory>
#include <set>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/events/callback.h"
#include "game/core/ISingleton.h"
#include "game/ui/PANEL_NAME.h"
#include "game/ui/PanelArgs.h"

class Panel;
namespace engine {
class Template;
class TemplateLoad;
}  // namespace engine

class PanelManager : public ISingleton<PanelManager> {
  public:
    using PANEL_NAME = com::Tarnwick::UI::PANEL_NAME;
    using PANEL_HIERARCHY = com::Tarnwick::UI::PANEL_HIERARCHY;

    bool isShowReady = false;
    std::map<PANEL_NAME, engine::Ref<engine::SceneObject>> uiPanels;
    std::map<PANEL_NAME, PANEL_HIERARCHY> uiHierarchy;
    std::int32_t uiShowIndex = 0;
    engine::Ref<engine::SceneObject> myCanvas;

    /// Finds the UI root tagged "Canvas". Called once at start-up, before any panel opens.
    void InitGraphic();

    void showUI(PANEL_NAME name, engine::Callback<> startCallback = {}, engine::Callback<> closeCallback = {},
                OptionalPanelArgs args = std::nullopt);
    void hideUI(PANEL_NAME name);

    /// One step of building `name` ahead of its first opening: the first calls load its asset a
    /// part a call (see engine::TemplateLoad), the next builds it, closed. True once it exists
    /// (built, opened before, or not buildable, which is logged as a first opening would log it).
    bool BuildAhead(PANEL_NAME name);
    /// Built ahead and not opened since.
    bool builtAhead(PANEL_NAME name) const { return builtAhead_.contains(name); }

    /// The panel component of a created panel (open or closed); nullptr when not created.
    Panel* panel(PANEL_NAME name) const;
    /// Created and active.
    bool isOpen(PANEL_NAME name) const;

  private:
    friend class ISingleton<PanelManager>;
    PanelManager();
    ~PanelManager();

    Panel* createPanel(PANEL_NAME name);
    std::shared_ptr<const engine::Template> loadPanel(PANEL_NAME name) const;
    enum class AheadStep { None, Loading, Loaded, Done };
    std::map<PANEL_NAME, AheadStep> aheadSteps_;
    std::unique_ptr<engine::TemplateLoad> aheadLoad_;  // the asset being loaded ahead, a part a step
    std::set<PANEL_NAME> builtAhead_;
};
