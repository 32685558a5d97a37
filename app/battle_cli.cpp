/*
 * Carries out the two options once the command line has been parsed into a BattleCli. The picture
 * wins when both are given: the sheet is built in the running scene, a few frames are run, the
 * renderer's image is saved and an exit code comes back. Otherwise a match is started through the
 * panels and the battle manager, and -1 lets the program go on. addBattleOptions must run before
 * the parse, runBattleCli after the scene exists.
 */
#include "app/battle_cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "app/help_groups.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/world/camera.h"
#include "engine/world/text_label.h"
#include "game/battle/BattleManager.h"
#include "game/core/GameConstant.h"
#include "game/core/GameEvents.h"
#include "game/data/MonsterData.h"
#include "game/platform/AndroidHandle.h"
#include "game/ui/PanelManager.h"

namespace fenroot::app {

void addBattleOptions(CLI::App& cli, BattleCli& out) {
    // The default 0 lies outside the accepted range, so 0 can stand for an option that was not
    // given.
    cli.add_option("--battle", out.battle, "Start a match at this monster id (1-20) straight away")
        ->type_name("ID")
        ->check(CLI::Range(1, 20).description(""))
        ->group(kPlayGroup);
    cli.add_option("--render-models", out.renderModels,
                   "Write a contact sheet of the monsters and props to this PNG file,\nthen quit")
        ->type_name("FILE")
        ->group(kToolsGroup);
}

namespace {

// The sheet sits far from the field on the battle layer, under its own camera, which draws last.
constexpr float kSheetX = 1000.0f;
constexpr int kColumns = 4;
constexpr float kCell = 2.5f;

void buildSheet(engine::Engine& eng) {
    engine::Scene& scene = eng.scene();
    // Only the sheet: no panels, no banner over it.
    if (engine::SceneObject* canvas = scene.findWithTag("Canvas")) canvas->setActive(false);
    AndroidHandle::HideBannerAd();
    engine::SceneObject& sheet = scene.createObject("ContactSheet");
    sheet.setLayer("Battle");
    sheet.setPosition({kSheetX, 0, 0});

    struct Entry {
        std::string path, label;
        float scale;
    };
    std::vector<Entry> entries;
    for (const auto& [id, row] : MonsterDataInfo::GetInstance()->getDataList())
        entries.push_back(
            {GameConstant::RoleUrl + row.loadRes, std::to_string(id) + " " + row.loadRes, 1.0f});
    // The scale of 2 also marks an entry as a prop: the loop below tests for a scale above 1 to
    // choose height and turn.
    for (const char* prop : {"Potion", "Diamond", "BlackHole", "Poison"})
        entries.push_back({GameConstant::GamePropUrl + prop, prop, 2.0f});

    // Rounds up so that a part-filled last row counts: 24 entries give (24 + 3) / 4 = 6 rows, and
    // 25 would give 7.
    const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        // The grid is centred across and moved down by 1. Columns 0 to 3 fall at x -3.75, -1.25,
        // 1.25 and 3.75; with 6 rows, the first is at y 6.5 and the last at -8.5.
        const glm::vec3 cell{(static_cast<float>(col) - (kColumns - 1) * 0.5f) * kCell,
                             ((rows - 1) * 0.5f - static_cast<float>(row)) * 3.0f - 1.0f, 10.0f};
        engine::SceneObject& slot = scene.createObject(entries[i].label, &sheet);
        slot.setLayer("Battle");
        slot.setLocalPosition(cell);
        auto prefab = eng.resources().load<engine::Template>(entries[i].path);
        // A prefab that cannot be loaded costs only its model: the slot keeps its name and the
        // loop goes on to the other entries.
        if (!prefab) {
            engine::log::warn("{}is miss", entries[i].path);
        } else if (engine::SceneObject* model = engine::instantiate(*prefab, &slot)) {
            model->setLocalPosition({0, entries[i].scale > 1 ? 0.9f : 0.0f, 0});
            model->setLocalEulerAngles({0, entries[i].scale > 1 ? 0.0f : 180.0f, 0});
            model->setLocalScale(glm::vec3(entries[i].scale));
        }
        engine::SceneObject& name = scene.createObject("name", &slot);
        name.setLayer("Battle");
        name.setLocalPosition({0, -0.35f, -1});
        auto& text = name.addComponent<engine::TextLabel3D>();
        text.text = entries[i].label;
        text.size = 0.26f;
        text.color = {1, 1, 1, 1};
    }

    engine::SceneObject& camObj = scene.createObject("SheetCamera", &sheet);
    camObj.setLayer("Battle");
    camObj.setLocalPosition({0, 0, 0});
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.cullingLayer = "Battle";
    // Grows with the rows, by half their 3-unit spacing each, plus a small margin: 6 rows give
    // 9.3.
    cam.size = rows * 1.5f + 0.3f;
    cam.depth = 50;
    cam.clearColor = engine::Color::fromHex("#2b3a4a").value_or(engine::Color::black());
}

}  // namespace

int runBattleCli(engine::Engine& eng, const BattleCli& options) {
    if (!options.renderModels.empty()) {
        engine::Backend& backend = eng.backend();
        // Asked before the scene is changed, so a refusal leaves it untouched.
        if (!backend.canSaveScreenshots()) {
            engine::log::error("--render-models needs the window (the renderer); drop --headless");
            return 1;
        }
        buildSheet(eng);
        eng.runFrames(3);
        if (!backend.saveScreenshot(eng, options.renderModels)) return 1;
        engine::log::info("contact sheet written to {}", options.renderModels);
        return 0;
    }
    if (options.battle > 0) {
        // As a start from the super-evolution panel does: the battle HUD over the field, then the match.
        auto* panels = PanelManager::Instance();
        panels->hideUI(com::Tarnwick::UI::PANEL_NAME::choosePanel);
        panels->showUI(com::Tarnwick::UI::PANEL_NAME::gameScenePanel);
        BattleManager::Instance()->BattleStart(options.battle);
        engine::events().broadcast(GameEvents::ChangeLeftModel, options.battle);
        // The right model is the next monster up, held at the last id: 7 shows 7 and 8, 20 shows
        // 20 twice.
        engine::events().broadcast(GameEvents::ChangeRightModel, std::min(options.battle + 1, 20));
    }
    return -1;
}

}  // namespace fenroot::app
