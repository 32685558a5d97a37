// Waves and the levels they bring, with fixed seeds.
#include <map>
#include <ostream>
#include <set>

#include "engine/platform/time.h"
#include "flows/battle_support.h"
#include "game/core/GameEvents.h"

namespace fenroot::test {
namespace {

struct BigWaveCase {
    int level;  // the level the player's experience has reached
    int minPerSubWave, maxPerSubWave;
};

// A case reads as its level, in failure messages and in the test's name.
void PrintTo(const BigWaveCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class BattleBigWave : public ::testing::TestWithParam<BigWaveCase> {};

// With the defaults the sixteenth wave tick is the big wave: five sub-waves, their size drawn once
// by the player's level.
TEST_P(BattleBigWave, SixteenthTickIsABigWaveSizedByLevel) {
    const BigWaveCase c = GetParam();
    GameHarness h(HarnessOptions::seeded(1000u + static_cast<unsigned>(c.level)));
    auto* battle = BattleManager::Instance();
    Monster* hero = startMatch(h, 1, false);
    hero->EXP(c.level == 1 ? 0 : MonsterDataInfo::GetInstance()->getDataById(c.level - 1).expNeed + 1);
    parkHero();
    auto invasions = h.record(GameEvents::OnMonsterInvasion);

    int normalTicks = 0;
    engine::RoutineHandle lastNormal;
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;  // slot and generation: slots are reused
    std::vector<int> spawnFrames;                            // frames of the big wave's spawns
    for (int frame = 0; frame < 60 * 62 && invasions->size() < 2; ++frame) {
        h.frames(1);
        if (battle->normalWaveCoroutineHandle != lastNormal) {
            lastNormal = battle->normalWaveCoroutineHandle;
            if (invasions->empty()) ++normalTicks;
        }
        for (auto& m : battle->monsterList)
            if (m && seen.insert({m->objectId().index, m->objectId().generation}).second &&
                battle->isInBigWave)
                spawnFrames.push_back(frame);
        if (!invasions->empty() && !battle->isInBigWave) break;
    }
    ASSERT_EQ(invasions->size(), 1u);
    EXPECT_EQ(normalTicks, 15);
    EXPECT_NEAR(h.engine().time().time, 56.0 + 1.5, 1.5);
    ASSERT_EQ(spawnFrames.size() % 5, 0u) << spawnFrames.size();
    const int perSubWave = static_cast<int>(spawnFrames.size() / 5);
    EXPECT_GE(perSubWave, c.minPerSubWave);
    EXPECT_LE(perSubWave, c.maxPerSubWave);
    // Sub-waves are 0.3 s apart: the big gaps between spawns fall after every perSubWave-th one.
    int gaps = 0;
    for (std::size_t i = 1; i < spawnFrames.size(); ++i)
        if (spawnFrames[i] - spawnFrames[i - 1] > 10) {
            ++gaps;
            EXPECT_EQ(i % static_cast<std::size_t>(perSubWave), 0u);
        }
    EXPECT_EQ(gaps, 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleBigWave,
                         ::testing::Values(BigWaveCase{1, 6, 7}, BigWaveCase{8, 6, 7}, BigWaveCase{9, 4, 5},
                                           BigWaveCase{14, 4, 5}, BigWaveCase{15, 2, 3},
                                           BigWaveCase{20, 2, 3}));

// Enemy levels: always within the ladder, drawn around the level the experience has reached.
TEST(BattleWaves, EnemyLevelsFollowTheDrawAroundThePlayersLevel) {
    GameHarness h(HarnessOptions::seeded(7));
    Monster* hero = startMatch(h, 1);
    auto* battle = BattleManager::Instance();
    const int draws = 20000;
    struct Expect {
        int level, lo, hi;
    };
    for (Expect e : {Expect{1, 1, 11}, Expect{20, 17, 20}, Expect{10, 7, 20}}) {
        hero->EXP(e.level == 1 ? 0 : MonsterDataInfo::GetInstance()->getDataById(e.level - 1).expNeed + 1);
        std::map<int, int> byLevel;
        for (int i = 0; i < draws; ++i) ++byLevel[battle->GetTargetMonsterId()];
        EXPECT_EQ(byLevel.begin()->first, e.lo) << "player level " << e.level;
        EXPECT_EQ(byLevel.rbegin()->first, e.hi) << "player level " << e.level;
        if (e.level != 10) continue;
        // Unclamped shares: 45 % below, 25 % same, 20 % 1-3 above, 9 % 4-7 above, 1 % 8-10 above.
        auto share = [&](int from, int to) {
            int n = 0;
            for (int l = from; l <= to; ++l) n += byLevel[l];
            return static_cast<double>(n) / draws;
        };
        EXPECT_NEAR(share(7, 9), 0.45, 0.02);
        EXPECT_NEAR(share(10, 10), 0.25, 0.02);
        EXPECT_NEAR(share(11, 13), 0.20, 0.02);
        EXPECT_NEAR(share(14, 17), 0.09, 0.015);
        EXPECT_NEAR(share(18, 20), 0.01, 0.005);
    }
}

// A normal wave: five enemies 0.2 s apart from the left, the right, or each from a random side;
// each walks 20 units across and leaves the list without a death effect at the far side.
TEST(BattleWaves, NormalWavesComeFromTheSidesAndWalkAcross) {
    GameHarness h(HarnessOptions::seeded(11));
    auto* battle = BattleManager::Instance();
    startMatch(h, 1);
    parkHero();
    auto field = BattleField::current();
    ASSERT_TRUE(field);
    int allLeft = 0, allRight = 0, mixed = 0;
    const int waves = 120;
    for (int w = 0; w < waves; ++w) {
        engine::scheduler().start(battle->GenerateNormalWaveEnemy());
        h.advance(0.95);
        ASSERT_EQ(battle->monsterList.size(), 6u);
        int left = 0;
        for (std::size_t i = 1; i < battle->monsterList.size(); ++i) {
            Monster* m = battle->monsterList[i].get();
            const glm::vec3 p = m->object().localPosition();
            EXPECT_TRUE(m->object().compareTag("Enemy"));
            EXPECT_GE(p.y, field->min.y + 0.1f * (field->max.y - field->min.y) - 1e-3f);
            EXPECT_LE(p.y, field->min.y + 0.9f * (field->max.y - field->min.y) + 1e-3f);
            const bool fromLeft = p.x < 0;
            left += fromLeft;
            EXPECT_FLOAT_EQ(m->Model()->localEulerAngles().y, fromLeft ? 135.0f : -135.0f);
        }
        if (left == 5)
            ++allLeft;
        else if (left == 0)
            ++allRight;
        else
            ++mixed;
        if (w == 0) {
            // The first wave walks off: 20 units at 0.7 x its speed, then it is gone, unharmed.
            const int effectsBefore = static_cast<int>(h.find("EffectRoot")->childCount());
            h.advance(20.0 / (0.7 * 1.33) + 1);
            EXPECT_EQ(battle->monsterList.size(), 1u);
            EXPECT_EQ(static_cast<int>(h.find("EffectRoot")->childCount()), effectsBefore);
        }
        while (battle->monsterList.size() > 1) battle->RecycleMonster(*battle->monsterList[1]);
    }
    // A wave that is mixed by chance can still come all from one side (1 in 16), so the one-sided
    // shares sit a little above 25 %.
    EXPECT_NEAR(allLeft / double(waves), 0.25 + 0.5 / 32, 0.09);
    EXPECT_NEAR(allRight / double(waves), 0.25 + 0.5 / 32, 0.09);
    EXPECT_NEAR(mixed / double(waves), 0.5 - 0.5 / 16, 0.1);
}

// A long frame can carry a walker past the far end without ever landing within reach of it: the
// walk still ends there (20 units at 0.7 units a frame: 0.4 short after 28 frames, then 0.3 past).
TEST(BattleWaves, AWalkThatStepsOverItsEndStillEnds) {
    HarnessOptions o;
    o.step = 1.0 / 3.0;  // the longest frame the clock allows
    GameHarness h(o);
    auto* battle = BattleManager::Instance();
    startMatch(h, 1);
    parkHero();
    engine::Ref<Monster> walker = placeEnemy(1, {0, -1000, 0});
    ASSERT_TRUE(walker);
    engine::SceneObject& obj = walker->object();
    obj.setLocalPosition({10, 0, 10});
    battle->Move(&obj, obj.position() + glm::vec3(-20, 0, 0), 3.0f);
    h.frames(27);  // the first step was taken at the start
    ASSERT_TRUE(walker);
    EXPECT_NEAR(obj.localPosition().x, 10 - 28 * 0.7f, 1e-3f);
    h.frames(3);
    EXPECT_FALSE(walker) << "still walking at x = " << obj.localPosition().x;
    EXPECT_EQ(battle->monsterList.size(), 1u);
}

// Paused, or with the time scale at 0, no wave comes and no prop appears.
TEST(BattleWaves, PauseAndTimeScaleZeroHoldTheWaves) {
    GameHarness h(HarnessOptions::seeded(3));
    auto* battle = BattleManager::Instance();
    startMatch(h, 1, false);
    parkHero();
    h.engine().time().timeScale = 0;
    h.advance(70);
    EXPECT_EQ(battle->monsterList.size(), 1u);
    EXPECT_TRUE(GamePropManager::Instance()->propList.empty());
    h.engine().time().timeScale = 1;
    battle->Pause();
    const float timer = battle->wavePassTime;
    h.advance(70);
    EXPECT_EQ(battle->monsterList.size(), 1u);
    EXPECT_EQ(battle->wavePassTime, timer);
}

// Big waves back to back with nobody eaten crowd the field far beyond a normal match (about a
// hundred monsters, a quarter of the player's level): what was made ready holds them all, so no
// model, label or shadow is built while they spawn, and the field's list never grows.
TEST(BattleWaves, BackToBackBigWavesBuildNothingInPlay) {
    GameHarness h(HarnessOptions::seeded(43));
    auto* battle = BattleManager::Instance();
    Monster* hero = startMatch(h, 5, false);
    ASSERT_NE(hero, nullptr);
    parkHero();
    auto* pool = PoolManager::Instance();
    const std::size_t made = pool->madeTotal();
    const std::size_t room = battle->monsterList.capacity();
    std::size_t most = 0, waves = 0;
    while (waves < 8) {
        battle->bigWavePassTime = 1e9f;  // the next tick is a big wave
        while (!battle->isInBigWave) h.frames(1);
        while (battle->isInBigWave) {
            h.frames(1);
            most = std::max(most, battle->monsterList.size());
        }
        ++waves;
    }
    EXPECT_GE(most, 90u);
    EXPECT_EQ(pool->madeTotal(), made);
    EXPECT_EQ(battle->monsterList.capacity(), room);
}

}  // namespace
}  // namespace fenroot::test
