#include "game/ui/PanelManager.h"

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/time.h"
#include "engine/ui/rect_transform.h"
#include "game/core/GameApp.h"
#include "game/core/GameConstant.h"
#include "game/platform/ResourceManager.h"
#include "game/ui/BackKey.h"
#include "game/ui/Panel.h"

using com::Tarnwick::game::GameApp;

PanelManager::PanelManager() = default;
PanelManager::~PanelManager() = default;

void PanelManager::InitGraphic() {
    myCanvas = engine::scene().findWithTag("Canvas");
    if (!myCanvas) engine::log::error("Can't find Canvas");
    // Back (Escape, the phone's key) and the return from the background, on every screen.
    if (myCanvas && !myCanvas->getComponent<BackKey>()) myCanvas->addComponent<BackKey>();
    isShowReady = true;
}

Panel* PanelManager::panel(PANEL_NAME name) const {
    auto it = uiPanels.find(name);
    if (it == uiPanels.end() || !it->second) return nullptr;
    return it->second->getComponent<Panel>();
}

bool PanelManager::isOpen(PANEL_NAME name) const {
    auto it = uiPanels.find(name);
    return it != uiPanels.end() && it->second && it->second->activeSelf();
}

namespace {
std::string panelPath(com::Tarnwick::UI::PANEL_NAME name) {
    return GameConstant::PanelUrl + std::string(com::Tarnwick::UI::panelNameText(name));
}
}  // namespace

std::shared_ptr<const engine::Template> PanelManager::loadPanel(PANEL_NAME name) const {
    const std::string path = panelPath(name);
    GameApp::GetInstance();
    auto tmpl =
        GameApp::resourceManager ? GameApp::resourceManager->loadResource<engine::Template>(path) : nullptr;
    if (!tmpl) engine::log::warn("{}is miss", path);
    return tmpl;
}

Panel* PanelManager::createPanel(PANEL_NAME name) {
    engine::SceneObject* canvas = myCanvas.get();
    if (!canvas) {
        engine::log::error("Can't find Canvas: {}{} not opened", GameConstant::PanelUrl,
                           com::Tarnwick::UI::panelNameText(name));
        return nullptr;
    }
    auto tmpl = loadPanel(name);
    if (!tmpl) return nullptr;
    // Instancing under the canvas runs the panel's creation step (key collection, RegisterUI) at once.
    engine::SceneObject* obj = engine::instantiate(*tmpl, canvas);
    if (!obj) {
        engine::log::warn("{}{}is miss", GameConstant::PanelUrl, com::Tarnwick::UI::panelNameText(name));
        return nullptr;
    }
    Panel* p = obj->getComponent<Panel>();
    if (!p) {
        engine::log::error("{}{} carries no panel component; not opened", GameConstant::PanelUrl,
                           com::Tarnwick::UI::panelNameText(name));
        engine::scene().destroy(*obj);
        return nullptr;
    }
    uiPanels[name] = obj;
    uiHierarchy[name] = p->hierarchy();
    // The panel fills the canvas whatever its asset's placement.
    if (auto* rt = obj->getComponent<engine::RectTransform>()) rt->setOffsets({0, 0}, {0, 0});
    obj->setLocalPosition({0, 0, 0});
    obj->setLocalScale({1, 1, 1});
    obj->setLocalEulerAngles({0, 0, 0});
    obj->setActive(true);
    return p;
}

bool PanelManager::BuildAhead(PANEL_NAME name) {
    if (uiPanels.contains(name)) return true;
    // The asset loads a part a step and the instance is the next: each is a small part of a frame.
    AheadStep& step = aheadSteps_[name];
    switch (step) {
        case AheadStep::None:
            aheadLoad_ = std::make_unique<engine::TemplateLoad>(engine::resources(), panelPath(name),
                                                                engine::components());
            step = AheadStep::Loading;
            [[fallthrough]];
        case AheadStep::Loading:
            if (!aheadLoad_->step()) return false;
            aheadLoad_.reset();
            // Held by the store now, so this is only a look-up (missing: logged once here).
            step = loadPanel(name) ? AheadStep::Loaded : AheadStep::Done;
            return step == AheadStep::Done;
        case AheadStep::Loaded:
            step = AheadStep::Done;
            if (Panel* p = createPanel(name)) {
                // Created live, as a first opening creates it (only live nodes are collected and
                // localised), and put away before any frame sees it.
                p->object().setActive(false);
                builtAhead_.insert(name);
            }
            return true;
        case AheadStep::Done:
            break;
    }
    return true;
}

void PanelManager::showUI(PANEL_NAME name, engine::Callback<> startCallback, engine::Callback<> closeCallback,
                          OptionalPanelArgs args) {
    Panel* p = nullptr;
    auto it = uiPanels.find(name);
    if (it != uiPanels.end() && it->second) {
        if (builtAhead_.erase(name) > 0) {
            // Its first opening: last among the canvas's children, where creating it now would put it.
            if (engine::SceneObject* canvas = myCanvas.get())
                it->second->setSiblingIndex(canvas->childCount());
        }
        it->second->setActive(true);
        p = it->second->getComponent<Panel>();
    } else {
        p = createPanel(name);
    }
    if (!p) return;
    engine::SceneObject& obj = p->object();
    if (p->hierarchy() != PANEL_HIERARCHY::BASE) {
        const auto index = uiShowIndex + static_cast<std::int32_t>(p->hierarchy());
        obj.setSiblingIndex(static_cast<std::size_t>(index < 0 ? 0 : index));
        ++uiShowIndex;
        p->layer = static_cast<std::int32_t>(p->hierarchy()) + uiShowIndex;
    }
    p->setCloseCallback(std::move(closeCallback));
    p->Show(args);
    if (startCallback) startCallback();
}

void PanelManager::hideUI(PANEL_NAME name) {
    auto it = uiPanels.find(name);
    if (it == uiPanels.end() || !it->second) {
        engine::log::warn("hideUI: {} was never opened", com::Tarnwick::UI::panelNameText(name));
        return;
    }
    if (!it->second->activeSelf()) {
        // Closing twice would count the panel out twice and leave the stack count below zero.
        engine::log::warn("hideUI: {} is already closed", com::Tarnwick::UI::panelNameText(name));
        return;
    }
    it->second->setActive(false);
    if (uiHierarchy[name] != PANEL_HIERARCHY::BASE) --uiShowIndex;
    if (uiShowIndex == 0) engine::time().timeScale = 1.0f;
    Panel* p = it->second->getComponent<Panel>();
    if (!p) return;
    if (p->closeCallback()) p->closeCallback()();
    p->Hide();
}
