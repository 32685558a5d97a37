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

Panel* PanelManager::createPanel(PANEL_NAME name) {
    const std::string path = GameConstant::PanelUrl + std::string(com::Tarnwick::UI::panelNameText(name));
    engine::SceneObject* canvas = myCanvas.get();
    if (!canvas) {
        engine::log::error("Can't find Canvas: {} not opened", path);
        return nullptr;
    }
    GameApp::GetInstance();
    auto tmpl =
        GameApp::resourceManager ? GameApp::resourceManager->loadResource<engine::Template>(path) : nullptr;
    if (!tmpl) {
        engine::log::warn("{}is miss", path);
        return nullptr;
    }
    // Instancing under the canvas runs the panel's creation step (key collection, RegisterUI) at once.
    engine::SceneObject* obj = engine::instantiate(*tmpl, canvas);
    if (!obj) {
        engine::log::warn("{}is miss", path);
        return nullptr;
    }
    Panel* p = obj->getComponent<Panel>();
    if (!p) {
        engine::log::error("{} carries no panel component; not opened", path);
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

void PanelManager::showUI(PANEL_NAME name, engine::Callback<> startCallback, engine::Callback<> closeCallback,
                          OptionalPanelArgs args) {
    Panel* p = nullptr;
    auto it = uiPanels.find(name);
    if (it != uiPanels.end() && it->second) {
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
