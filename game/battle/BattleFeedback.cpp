#include "game/battle/BattleFeedback.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/platform/vibration.h"
#include "engine/world/mesh_renderer.h"
#include "game/core/GameApp.h"
#include "game/platform/SoundManager.h"
#include "game/platform/StoredSettings.h"

void BattleFeedback::playSound(const std::string& path) {
    using com::Tarnwick::game::GameApp;
    if (GameApp::soundManager) GameApp::soundManager->playSound(path);
}

void BattleFeedback::vibrate() {
    if (engine::settings().getInt(StoredSettings::isShock, 1) != 1) return;
    engine::vibration().vibrate();
}

void BattleFeedback::setModelVisible(engine::SceneObject& model, bool visible) {
    static std::vector<engine::MeshRenderer*> renderers;  // reused: a blink step allocates nothing
    renderers.clear();
    model.getComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (auto* r : renderers) r->setEnabled(visible);
}
