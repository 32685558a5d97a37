// The layout follows the game through its screens: panels opening and closing, labels whose text
// changes, a language switch that re-skins every panel, the HUD of a match and its death screens.
// After each step what would be drawn is where a layout from scratch puts it, and the controls the
// player presses next are found there.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_draw_list.h"
#include "game/battle/BattleManager.h"
#include "game/battle/GamePropManager.h"
#include "game/core/GameEvents.h"
#include "game/ui/PanelManager.h"
#include "harness/game_harness.h"
#include "tests/engine/ui/layout_check.h"

namespace fenroot::test {
namespace {

using com::Tarnwick::UI::PANEL_NAME;

class UiLayoutFlow : public ::testing::Test {
  protected:
    void expectDrawnRight(const std::string& step) {
        engine::UiDrawList list;
        engine::buildUiDrawList(h.scene(), list);
        expectDrawnAsLaidOutFromScratch(list, step);
    }
    engine::Canvas& canvas() { return *h.find("Canvas")->getComponent<engine::Canvas>(); }

    GameHarness h;
};

TEST_F(UiLayoutFlow, EveryScreenIsDrawnWhereALayoutFromScratchPutsIt) {
    h.frames(2);
    expectDrawnRight("home");

    ASSERT_TRUE(h.press("Canvas/choosePanel/settingBtn"));
    ASSERT_TRUE(PanelManager::Instance()->isOpen(PANEL_NAME::SettingPanel));
    expectDrawnRight("settings opened");
    ASSERT_TRUE(h.press("Canvas/SettingPanel/card/toggleContainer/lang4"));
    EXPECT_EQ(h.settingInt("languageType"), 4);
    expectDrawnRight("switched to Korean");
    ASSERT_TRUE(h.press("Canvas/SettingPanel/card/toggleContainer/lang1"));
    expectDrawnRight("switched to English");
    ASSERT_TRUE(h.press("Canvas/SettingPanel/card/closeBtn"));
    expectDrawnRight("settings closed");

    ASSERT_TRUE(h.press("Canvas/choosePanel/startBtn"));
    h.advance(2.05);
    expectDrawnRight("super evolution");
    ASSERT_TRUE(h.press("Canvas/superEvolutionPanel/normalStartBtn"));
    h.advance(2.05);
    ASSERT_TRUE(PanelManager::Instance()->isOpen(PANEL_NAME::gameScenePanel));
    BattleManager::Instance()->waveDuration = 1e9f;
    for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = -1e9f;
    expectDrawnRight("the HUD");

    const std::string before = h.label("Canvas/gameScenePanel/weightBoard/weightTxt");
    h.engine().events().broadcast(GameEvents::getScore, 12345);
    h.engine().events().broadcast(GameEvents::refreshLevelUIMsg, 3, 100, 40);
    h.frames(1);
    EXPECT_NE(h.label("Canvas/gameScenePanel/weightBoard/weightTxt"), before);
    expectDrawnRight("score and level changed");
    h.advance(1.0);
    expectDrawnRight("a second of play");

    h.engine().events().broadcast(GameEvents::playerDeathEvent);
    h.frames(1);
    h.advance(2.1);
    expectDrawnRight("the revive offer");
    ASSERT_TRUE(h.press("Canvas/resurgencePanel/noThanksBtn"));
    ASSERT_TRUE(PanelManager::Instance()->isOpen(PANEL_NAME::gameOverPanel));
    h.advance(1.0);
    expectDrawnRight("the settlement and its leaderboard");
}

}  // namespace
}  // namespace fenroot::test
