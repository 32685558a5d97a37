// `fenroot --render-panel NAME FILE`: boots the game offscreen, opens the panel NAME over the home
// screen in the run's language (--lang, else the stored one) with sample arguments where it takes
// some, lets its opening motion play out and writes the screen to FILE (PNG). Without --data-dir the
// run keeps its settings in memory, so the player's own are not touched.
#include "app/panel_cli.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/asset_folder.h"
#include "app/backend_choice.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/random.h"
#include "engine/platform/settings.h"
#include "game/battle/BattleManager.h"
#include "game/battle/StartScene.h"
#include "game/core/GameComponents.h"
#include "game/core/GameEvents.h"
#include "game/platform/StoredSettings.h"
#include "game/ui/PANEL_NAME.h"
#include "game/ui/PanelManager.h"

namespace fenroot::app {

namespace {

using com::Tarnwick::UI::PANEL_NAME;

/// A picture shows no ads and sends no analytics: the game's native calls (the home screen's banner,
/// its analytics events) are taken and go nowhere, and a video has no fill, as when no ad network
/// answers. With no component at all each call would be logged as a fault of the run.
class PictureNativeServices final : public engine::NativeComponent {
  public:
    bool handle(const engine::NativeCall&, std::shared_ptr<engine::NativeListener> listener) override {
        if (listener) listener->FailCb(0);
        return true;
    }
};

/// What each panel is opened with for its picture: the arguments a real opening passes.
OptionalPanelArgs sampleArgs(PANEL_NAME name) {
    switch (name) {
        case PANEL_NAME::resurgencePanel:
        case PANEL_NAME::victoryPanel:
            return PanelArgs{std::int32_t{7}, 2350.0f};
        case PANEL_NAME::gameOverPanel:
            return PanelArgs{std::string("7"), std::string("2350")};
        default:
            return std::nullopt;
    }
}

}  // namespace

int runPanelCli(const Options& o, const std::filesystem::path& assets) {
    const auto panel = com::Tarnwick::UI::panelNameFromText(o.renderPanel);
    if (!panel) {
        std::string names;
        for (std::size_t i = 1; i < com::Tarnwick::UI::kPanelNames.size(); ++i)
            names += std::string(i > 1 ? ", " : "") + std::string(com::Tarnwick::UI::kPanelNames[i]);
        std::fprintf(stderr, "fenroot: --render-panel: no panel is named %s (panels: %s)\n",
                     o.renderPanel.c_str(), names.c_str());
        return 2;
    }
    auto chosen = makePictureBackend("Fenroot panel", windowIconFile(assets));
    if (!chosen.backend) {
        if (!chosen.problem.empty()) std::fprintf(stderr, "fenroot: %s\n", chosen.problem.c_str());
        return chosen.exitCode;
    }
    engine::Engine eng(std::move(chosen.backend));
    engine::ScopedNativeComponent native(std::make_shared<PictureNativeServices>());
    eng.resources().setRoot(assets);
    eng.random().setSeed(0x5EEDF00Dull);
    registerGameComponents(eng.components());
    // The picture shows a folder's settings only when --data-dir names one; otherwise the run keeps
    // its settings in memory and the player's own are not touched.
    if (!o.dataDir.empty()) eng.settings().setDataDir(o.dataDir);
    if (o.lang >= 0) eng.settings().setIntForThisRun(StoredSettings::languageType, o.lang);
    if (!StartScene::Load(eng)) return 1;
    eng.runFrames(2);
    auto* pm = PanelManager::Instance();
    if (*panel != PANEL_NAME::choosePanel) {
        pm->hideUI(PANEL_NAME::choosePanel);
        pm->showUI(*panel, {}, {}, sampleArgs(*panel));
    }
    if (!pm->isOpen(*panel)) {
        engine::log::error("render-panel: {} did not open", o.renderPanel);
        return 1;
    }
    if (*panel == PANEL_NAME::gameScenePanel) {
        // The HUD over a match in progress: a few eats, a potion, a combo in its window.
        BattleManager::Instance()->BattleStart(3);
        eng.events().broadcast(GameEvents::ChangeLeftModel, 3);
        eng.events().broadcast(GameEvents::ChangeRightModel, 4);
        eng.runSeconds(2.2);
        eng.events().broadcast(GameEvents::getPotion);
        for (int i = 0; i < 3; ++i) eng.events().broadcast(GameEvents::getScore, 45);
        eng.runSeconds(0.3);
    } else {
        // Openings animate (the leaderboard scrolls in, buttons appear after two seconds).
        eng.runSeconds(2.5);
    }
    return eng.backend().saveScreenshot(eng, o.renderPanelFile) ? 0 : 1;
}

}  // namespace fenroot::app
