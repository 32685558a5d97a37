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

namespace {
// The renderers of the model being shown or hidden, reused from blink to blink. Its room is made
// when the program starts, so that not even the first blink of a match allocates.
std::vector<engine::MeshRenderer*> g_blinkRenderers = [] {
    std::vector<engine::MeshRenderer*> room;
    room.reserve(32);
    return room;
}();
}  // namespace

void BattleFeedback::setModelVisible(engine::SceneObject& model, bool visible) {
    std::vector<engine::MeshRenderer*>& renderers = g_blinkRenderers;
    renderers.clear();
    model.getComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (auto* r : renderers) r->setEnabled(visible);
}
