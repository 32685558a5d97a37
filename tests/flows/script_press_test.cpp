// A script presses controls as a player would: the script runner, the harness and the bot share one
// answer to "can this control be pressed here", so a press on a button under an open panel fails
// with the reason instead of tapping the panel and passing.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/script/script_runner.h"
#include "game/ui/PanelManager.h"
#include "harness/game_harness.h"

using com::Tarnwick::UI::PANEL_NAME;
using fenroot::test::GameHarness;

TEST(ScriptPress, AButtonUnderAnOpenPanelCannotBePressedUntilThePanelCloses) {
    GameHarness h;
    auto* panels = PanelManager::Instance();
    std::ostringstream out;
    engine::ScriptRunner runner(h.engine(), out);
    ASSERT_TRUE(runner.parse(
        "press Canvas/choosePanel/noAdBtn\nframes 2\npress Canvas/choosePanel/startBtn\n", "under.script"));
    EXPECT_EQ(runner.run(), 1);
    EXPECT_TRUE(panels->isOpen(PANEL_NAME::noAdPanel));
    EXPECT_NE(
        runner.error().find("under.script:3: cannot press 'Canvas/choosePanel/startBtn': 'Canvas/noAdPanel"),
        std::string::npos)
        << runner.error();
    EXPECT_FALSE(panels->isOpen(PANEL_NAME::superEvolutionPanel));

    ASSERT_TRUE(
        runner.parse("press Canvas/noAdPanel/card/closeBtn\nframes 2\npress Canvas/choosePanel/startBtn\n",
                     "closed.script"));
    EXPECT_EQ(runner.run(), 0) << runner.error();
    EXPECT_TRUE(panels->isOpen(PANEL_NAME::superEvolutionPanel));
}
