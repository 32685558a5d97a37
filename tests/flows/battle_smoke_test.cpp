/*
 * Brings up the game headless, starts a match and plays ten seconds of it, printing the log and
 * monster count for reading rather than checking them.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"
#include "harness/game_harness.h"

namespace fenroot::test {

TEST(BattleSmoke, StartsAMatch) {
    GameHarness h;
    for (auto& l : h.log().lines()) std::printf("LOG %s\n", l.text.c_str());
    ASSERT_NE(h.find("BattleRoot"), nullptr);
    auto* battle = BattleManager::Instance();
    battle->BattleStart(1);
    h.frames(2);
    // A fatal check: without a player's monster the test ends here, before the ten seconds run.
    ASSERT_TRUE(battle->heroEntity);
    h.advance(10);
    std::printf("monsters %zu\n", battle->monsterList.size());
    for (auto& l : h.log().lines()) std::printf("LOG %s\n", l.text.c_str());
}

}  // namespace fenroot::test
