// `fenroot --render-panel NAME [--lang N] [--assets DIR] FILE`: boots the game offscreen, opens the
// panel NAME in language N (0 Chinese … 5 Portuguese; default 1) with sample arguments where it
// takes some, lets its opening motion play out and writes the screen to FILE (PNG). The user's
// stored settings are not touched: the run keeps its settings in memory.
#include "app/panel_cli.h"

#include "app/option_checks.h"

#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/backend_choice.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/battle/BattleManager.h"
#include "game/core/GameComponents.h"
#include "game/core/GameEvents.h"
#include "game/localization/LanguageManager.h"
#include "game/ui/PANEL_NAME.h"
#include "game/ui/PanelManager.h"

namespace fenroot::app {

namespace {

using com::Tarnwick::UI::PANEL_NAME;

struct PanelRequest {
    std::string name;
    int lang = 1;
    std::string assets;
    std::string file;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "fenroot --render-panel: %s (usage: fenroot --render-panel NAME [--lang 0-5] [--assets DIR] "
                 "FILE.png)\n",
                 why);
    return 2;
}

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

bool runPanelCli(int argc, char** argv, int& exitCode) {
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--render-panel") asked = true;
    if (!asked) return false;

    PanelRequest req;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--render-panel") {
            const char* v = value();
            if (!v) return exitCode = usage("a panel name is needed"), true;
            req.name = v;
        } else if (a == "--lang") {
            const char* v = value();
            std::uint64_t n = 0;
            if (!v || !readWhole(v, 0, 5, n).empty()) return exitCode = usage("--lang takes 0 to 5"), true;
            req.lang = static_cast<int>(n);
        } else if (a == "--assets") {
            const char* v = value();
            if (!v) return exitCode = usage("--assets needs a folder"), true;
            req.assets = v;
        } else if (!a.empty() && a[0] != '-' && req.file.empty()) {
            req.file = std::string(a);
        } else {
            return exitCode = usage(("unexpected argument " + std::string(a)).c_str()), true;
        }
    }
    const auto panel = com::Tarnwick::UI::panelNameFromText(req.name);
    if (!panel) return exitCode = usage(("no panel is named " + req.name).c_str()), true;
    if (req.file.empty()) return exitCode = usage("the PNG file to write is missing"), true;
    // Both are checked before the window opens: a mistake costs no seconds of rendering.
    if (const std::string why = outputFileProblem(req.file); !why.empty())
        return exitCode = usage(why.c_str()), true;
    if (!req.assets.empty())
        if (const std::string why = assetsFolderProblem(req.assets); !why.empty())
            return exitCode = usage(("--assets " + why).c_str()), true;

    auto backend = makePictureBackend("Fenroot panel");
    if (!backend) return exitCode = 1, true;
    engine::Engine eng(std::move(backend));
    if (!req.assets.empty()) eng.resources().setRoot(req.assets);
    eng.random().setSeed(0x5EEDF00Dull);
    registerGameComponents(engine::ComponentRegistry::global());
    eng.sceneLoaded();
    if (!engine::instantiate("scenes/Start", nullptr)) {
        engine::log::error("render-panel: the start scene scenes/Start cannot be loaded");
        return exitCode = 1, true;
    }
    eng.runFrames(2);
    ISingleton<LanguageManager>::Instance()->changeAllPanelSprites(req.lang);
    auto* pm = PanelManager::Instance();
    if (*panel != PANEL_NAME::choosePanel) {
        pm->hideUI(PANEL_NAME::choosePanel);
        pm->showUI(*panel, {}, {}, sampleArgs(*panel));
    }
    if (!pm->isOpen(*panel)) {
        engine::log::error("render-panel: {} did not open", req.name);
        return exitCode = 1, true;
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
    exitCode = eng.backend().saveScreenshot(eng, req.file) ? 0 : 1;
    return true;
}

}  // namespace fenroot::app
