/*
 * Checks the monster table and the level lookup that BattleManager offers over it. Ids run from 1
 * to 20 without gaps, each equal to its row's level, and expNeed rises with every row, so an
 * amount of experience falls into one level only. Lookups by id hand out copies and throw for an
 * id outside the table.
 */
#include "game/data/MonsterData.h"

#include <gtest/gtest.h>

#include "game/battle/BattleManager.h"
#include "harness/game_fixture.h"

namespace {
class MonsterTableTest : public fenroot::test::GameFixture {};
}  // namespace

TEST_F(MonsterTableTest, RowsByIdAreIndependentCopies) {
    auto* info = MonsterDataInfo::GetInstance();
    EXPECT_EQ(info, MonsterDataInfo::GetInstance());
    auto bat = info->getDataById(1);
    EXPECT_EQ(bat.monsterName, "Bat");
    EXPECT_EQ(bat.expNeed, 5);
    auto knight = info->getDataById(20);
    EXPECT_EQ(knight.monsterName, "BlackKnight");
    EXPECT_EQ(knight.expEat, 130);
    EXPECT_EQ(knight.expNeed, 78000);
    bat.expNeed = 999;
    EXPECT_EQ(info->getDataById(1).expNeed, 5) << "a copy never changes the table";
    // 0 and 21 lie just outside the ladder at either end.
    EXPECT_THROW(info->getDataById(0), std::out_of_range);
    EXPECT_THROW(info->getDataById(21), std::out_of_range);
}

TEST_F(MonsterTableTest, LadderIsAscendingAndModelsAreNamedByLoadRes) {
    // expected counts up from 1 and so proves both order and completeness: after twenty rows it
    // stands at 21. lastNeed starts at 0, so the first row must already need more than that.
    int expected = 1, lastNeed = 0;
    for (const auto& [id, row] : MonsterDataInfo::GetInstance()->getDataList()) {
        EXPECT_EQ(id, expected++);
        EXPECT_EQ(row.level, id);
        EXPECT_GT(row.expNeed, lastNeed);
        lastNeed = row.expNeed;
        EXPECT_EQ(row.sound, "sound");
        EXPECT_EQ(row.anim, "zou");
    }
    EXPECT_EQ(expected, 21);
    auto* info = MonsterDataInfo::GetInstance();
    EXPECT_EQ(info->getDataById(2).loadRes, "SpiderToxin");
    EXPECT_EQ(info->getDataById(6).loadRes, "MonsterPlant");
    EXPECT_EQ(info->getDataById(7).loadRes, "VampireBat");
    EXPECT_EQ(info->getDataById(14).loadRes, "CrabMonster");
    EXPECT_FLOAT_EQ(info->getDataById(13).movingSpeed, 1.45f);
    EXPECT_FLOAT_EQ(info->getDataById(6).bloodScale, 1.8f);
}

TEST_F(MonsterTableTest, LevelReachedByExperience) {
    struct Case {
        int exp, level;
    };
    // expNeed is the last amount that still belongs to its level: row 1 has 5, so 5 gives level 1
    // and 6 gives level 2. Negative amounts stay at level 1, and anything beyond 78000 stays at
    // level 20.
    const Case cases[] = {{-3, 1},     {0, 1},          {5, 1},      {6, 2},      {27, 2},     {28, 3},
                          {50, 3},     {51, 4},         {101, 5},    {400, 6},    {401, 7},    {1000, 8},
                          {1001, 9},   {3500, 10},      {3501, 11},  {10000, 12}, {15000, 13}, {21001, 15},
                          {36000, 16}, {45000, 17},     {55001, 19}, {66000, 19}, {66001, 20}, {78000, 20},
                          {78001, 20}, {2000000000, 20}};
    auto* bm = BattleManager::Instance();
    for (const Case& c : cases) {
        const auto row = bm->GetMonsterInfoByExp(c.exp);
        EXPECT_EQ(row.level, c.level) << "exp " << c.exp;
    }
    EXPECT_EQ(bm->GetMonsterInfoByExp(99999).expNeed, 78000);
}
