// The start choice and the match's screens (HUD, revive, settlement) are built on the home screen,
// closed, so that neither a tap on start nor a match stops to build one. A screen built ahead must show and
// behave exactly as one made at its first opening: the same game is played twice, once each way, and
// everything a player sees and the game sends is compared at every step, home to home and into a second
// match.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"
#include "engine/ui/ui_draw_list.h"
#include "game/battle/BattleManager.h"
#include "game/battle/GamePropManager.h"
#include "game/core/GameEvents.h"
#include "game/ui/PanelManager.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

using com::Tarnwick::UI::PANEL_NAME;

std::string pathOf(const engine::SceneObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = "/" + o->name() + path;
    return path;
}

long rounded(float v) {
    return std::lround(v * 100.0f);
}

/// Every item the UI draws this frame, in draw order, as a line of text.
std::vector<std::string> screenOf(GameHarness& h) {
    engine::UiDrawList list;
    engine::buildUiDrawList(h.scene(), list);
    std::vector<std::string> lines;
    for (const engine::UiDrawItem& it : list.items) {
        std::string line = std::to_string(static_cast<int>(it.kind)) + " " + pathOf(it.object);
        for (float v : {it.rect.x, it.rect.y, it.rect.width, it.rect.height, it.rotation, it.color.r,
                        it.color.g, it.color.b, it.color.a, it.fillAmount, it.fontSize})
            line += " " + std::to_string(rounded(v));
        if (it.sprite) line += " sprite=" + it.sprite->name;
        if (it.kind == engine::UiDrawKind::Text) line += " text=" + std::string(it.text);
        if (it.kind == engine::UiDrawKind::Model) {
            const glm::vec3 p = it.object->position();
            line += " at " + std::to_string(rounded(p.x)) + "," + std::to_string(rounded(p.y)) + "," +
                    std::to_string(rounded(p.z));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

struct Step {
    std::string name;
    std::string panel;  // the screen this step shows
    std::vector<std::string> screen;
};

bool shows(const Step& step) {
    const std::string root = " /Canvas/" + step.panel;
    for (const std::string& line : step.screen)
        if (line.find(root) != std::string::npos) return true;
    return false;
}

struct Played {
    std::vector<Step> steps;
    std::vector<std::string> analytics, sounds, toasts;
    bool superBuiltAhead = false, hudBuiltAhead = false, reviveBuiltAhead = false,
         settlementBuiltAhead = false;
    std::size_t errors = 0;
};

/// Home, a normal start, a death and a revive, a second death left to run out, the settlement's
/// list, home again and a second match; the screen after each step.
Played play(bool buildAhead) {
    GameHarness h;
    BattleManager::Instance()->buildPanelsAhead = buildAhead;
    Played out;
    auto* pm = PanelManager::Instance();
    auto note = [&](std::string name, std::string panel) {
        out.steps.push_back({std::move(name), std::move(panel), screenOf(h)});
    };

    // Home → super-evolution → normal start → HUD.
    auto startNormal = [&](const std::string& match) {
        EXPECT_TRUE(h.press("Canvas/choosePanel/startBtn"));
        h.frames(1);
        note(match + "start choice", "superEvolutionPanel");
        h.advance(2.05);
        EXPECT_TRUE(h.press("Canvas/superEvolutionPanel/normalStartBtn"));
        h.frames(1);
        note(match + "starting", "superEvolutionPanel");
        h.advance(2.05);
        note(match + "hud", "gameScenePanel");
    };

    h.advance(4.0);  // the home screen's frames get the match ready
    out.superBuiltAhead = pm->builtAhead(PANEL_NAME::superEvolutionPanel);
    out.hudBuiltAhead = pm->builtAhead(PANEL_NAME::gameScenePanel);
    out.reviveBuiltAhead = pm->builtAhead(PANEL_NAME::resurgencePanel);
    out.settlementBuiltAhead = pm->builtAhead(PANEL_NAME::gameOverPanel);
    note("home", "choosePanel");
    startNormal("");
    // A quiet field: only what the test sends reaches the player.
    BattleManager::Instance()->waveDuration = 1e9f;
    for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = -1e9f;
    auto& bus = h.engine().events();
    bus.broadcast(GameEvents::refreshLevelUIMsg, 4, 100, 60);
    bus.broadcast(GameEvents::getScore, 345);
    bus.broadcast(GameEvents::OnInjure);
    h.frames(3);
    note("hud scored", "gameScenePanel");
    h.drag({360, 640}, {200, 500});
    note("hud dragged", "gameScenePanel");

    bus.broadcast(GameEvents::playerDeathEvent);
    h.frames(1);
    note("revive", "resurgencePanel");
    h.advance(2.1);
    note("revive counting", "resurgencePanel");
    EXPECT_TRUE(h.press("Canvas/resurgencePanel/reviveBtn"));
    h.frames(2);
    note("revived", "gameScenePanel");

    bus.broadcast(GameEvents::playerDeathEvent);
    h.frames(1);
    h.advance(5.2);
    note("settlement", "gameOverPanel");
    for (int i = 0; i < 4; ++i) {
        h.advance(0.5);
        note("settlement list " + std::to_string(i), "gameOverPanel");
    }
    EXPECT_TRUE(h.press("Canvas/gameOverPanel/normalBtn"));
    h.frames(2);
    note("home again", "choosePanel");

    startNormal("second ");
    h.advance(1.0);
    note("second hud playing", "gameScenePanel");

    out.analytics = h.analytics();
    out.sounds = h.sounds();
    out.toasts = h.toasts();
    out.errors = h.unexpectedErrors();
    return out;
}

TEST(PanelsBuiltAhead, ShowAndBehaveAsPanelsMadeAtTheirFirstOpening) {
    const Played ahead = play(true);
    const Played late = play(false);

    // The two runs differ in what they compare: ahead, the four screens were ready on the home
    // screen; otherwise none was built before its opening.
    EXPECT_TRUE(ahead.superBuiltAhead && ahead.hudBuiltAhead && ahead.reviveBuiltAhead &&
                ahead.settlementBuiltAhead);
    EXPECT_FALSE(late.superBuiltAhead || late.hudBuiltAhead || late.reviveBuiltAhead ||
                 late.settlementBuiltAhead);

    ASSERT_EQ(ahead.steps.size(), late.steps.size());
    for (std::size_t i = 0; i < ahead.steps.size(); ++i) {
        const Step& a = ahead.steps[i];
        const Step& b = late.steps[i];
        EXPECT_TRUE(shows(a)) << a.name << " does not show " << a.panel;
        EXPECT_EQ(a.screen.size(), b.screen.size()) << a.name;
        for (std::size_t k = 0; k < std::min(a.screen.size(), b.screen.size()); ++k)
            if (a.screen[k] != b.screen[k]) {
                ADD_FAILURE() << a.name << ", item " << k << ":\n  built ahead: " << a.screen[k]
                              << "\n  made late:   " << b.screen[k];
                break;
            }
    }
    EXPECT_EQ(ahead.analytics, late.analytics);
    EXPECT_EQ(ahead.sounds, late.sounds);
    EXPECT_EQ(ahead.toasts, late.toasts);
    EXPECT_EQ(ahead.errors, 0u);
    EXPECT_EQ(late.errors, 0u);
}

}  // namespace
}  // namespace fenroot::test
