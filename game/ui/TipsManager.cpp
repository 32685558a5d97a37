/*
 * Places each new message under the canvas, pushes the earlier ones up and keeps references to
 * them until they expire. Init must have found the canvas first; without it ShowTip only logs a
 * warning. Tips::update does the moving and the counting down, while Update here just drops list
 * entries and idles once none are left.
 */
#include "game/ui/TipsManager.h"

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "game/core/GameApp.h"
#include "game/core/GameConstant.h"
#include "game/platform/ResourceManager.h"
#include "game/ui/FadeInOut.h"
#include "game/ui/Tips.h"

using com::Tarnwick::game::GameApp;

void TipsManager::Init() {
    myCanvas = engine::scene().findWithTag("Canvas");
}

void TipsManager::ShowTip(const std::string& text) {
    const std::string path = GameConstant::PreformUrl + "Tips";
    GameApp::GetInstance();
    auto tmpl =
        GameApp::resourceManager ? GameApp::resourceManager->loadResource<engine::Template>(path) : nullptr;
    if (!tmpl || !myCanvas) {
        engine::log::warn("{}is miss", path);
        return;
    }
    engine::SceneObject* obj = engine::instantiate(*tmpl, myCanvas.get());
    if (!obj) return;
    obj->setLocalPosition(initPos);
    if (auto* fade = obj->getComponent<FadeInOut>()) fade->UIShow();
    Tips* tip = obj->getComponent<Tips>();
    if (!tip) {
        engine::log::error("{} carries no Tips component", path);
        engine::scene().destroy(*obj);
        return;
    }
    tip->tipsSetValue(text);
    // The new tip joins the list after this loop, so it keeps its own rise to 45; with addTargetY
    // at 45, an earlier one goes to 90, then 135.
    for (auto& older : tipContainer) {
        if (!older) continue;
        older->moveStay = true;
        older->targetPosY += addTargetY;
    }
    tipContainer.emplace_back(tip);
    isActive = true;
}

void TipsManager::Update() {
    if (!isActive) return;
    // Walking from the end keeps the indexes still to be visited valid after an erase.
    for (std::size_t i = tipContainer.size(); i-- > 0;) {
        Tips* t = tipContainer[i].get();
        if (!t || t->timer <= 0) tipContainer.erase(tipContainer.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (tipContainer.empty()) isActive = false;
}
