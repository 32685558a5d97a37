// Rules of the screens that are plain functions of their inputs: settlement ranks and names, the
// HUD's rank percentage, the revive panel's death bands.
#include <gtest/gtest.h>

#include "game/ui/gameOverPanel.h"
#include "game/ui/gameScenePanel.h"
#include "game/ui/rankItem.h"
#include "game/ui/resurgencePanel.h"

namespace {

// In the first band the rank is 10001 minus the weight: 4999 kg gives 5002 and -50 gives 10051.
// Each band starts from its own rank, so the number can rise at an edge, as from 834 at 69999 kg
// to 1000 at 70000. From 99999 kg on it stays at 1.
TEST(SettlementRank, FromWeightThroughTheBands) {
    struct Case {
        std::int32_t kg, rank;
    } cases[] = {{0, 10001},    {1, 10000},   {4999, 5002},    {5000, 7000}, {10000, 6000},
                 {20000, 5000}, {69999, 834}, {70000, 1000},   {80000, 100}, {90000, 10},
                 {99999, 1},    {100000, 1},  {2000000000, 1}, {-50, 10051}};
    for (const auto& c : cases) EXPECT_EQ(gameOverPanel::GetRank(c.kg), c.rank) << c.kg << " kg";
}

// The id is the rank modulo 276 plus 1, so it runs from 1 to 276: 10001 leaves 65 and gives 66.
// For -1, C++'s remainder is -1, which has to be wrapped up to reach 276 instead of 0.
TEST(SettlementRank, OpponentNamesWrapAroundTheTable) {
    struct Case {
        std::int32_t rank, id;
    } cases[] = {{0, 1}, {275, 276}, {276, 1}, {10001, 10001 % 276 + 1}, {-1, 276}};
    for (const auto& c : cases) EXPECT_EQ(rankItem::nameIdOf(c.rank), c.id) << c.rank;
}

// With a top weight of 100000 the share left is 100 minus kg / 1000, shown with at most one
// decimal and no trailing zero. 150 kg leaves 99.85 and reads "99.8%", while 99950 leaves 0.05 and
// reads "0.1%".
TEST(HudRank, PercentOfTheTopWeightNotBelowZero) {
    struct Case {
        float kg;
        const char* text;
    } cases[] = {{0, "100%"},     {1, "100%"},   {50, "99.9%"},  {150, "99.8%"}, {50000, "50%"},
                 {99950, "0.1%"}, {99999, "0%"}, {100000, "0%"}, {250000, "0%"}};
    for (const auto& c : cases) EXPECT_EQ(gameScenePanel::rankPercentText(c.kg, 100000), c.text) << c.kg;
}

TEST(ReviveBands, DeathLevelToAnalyticsText) {
    struct Case {
        std::int32_t level;
        const char* band;
    } cases[] = {{1, "玩家在LV.1~4死亡"},    {4, "玩家在LV.1~4死亡"},    {5, "玩家在LV.5~8死亡"},
                 {8, "玩家在LV.5~8死亡"},    {9, "玩家在LV.9~12死亡"},   {12, "玩家在LV.9~12死亡"},
                 {13, "玩家在LV.13~16死亡"}, {16, "玩家在LV.13~16死亡"}, {17, "玩家在LV.17~20死亡"},
                 {25, "玩家在LV.17~20死亡"}};
    // Compares the characters, since deathBand returns a C string. The last band has no upper end,
    // so level 25 still falls into it.
    for (const auto& c : cases) EXPECT_STREQ(resurgencePanel::deathBand(c.level), c.band) << c.level;
}

}  // namespace
