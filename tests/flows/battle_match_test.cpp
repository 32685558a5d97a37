// Whole matches on the headless game: ten minutes of scripted dragging (run under the sanitizers by
// the asan preset), and a model missing from the assets.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/platform/time.h"
#include "flows/battle_support.h"
#include "game/core/GameEvents.h"

namespace fenroot::test {
namespace {

// A finger that sweeps the field in a slow figure, and a player who always takes the revive.
TEST(BattleMatch, TenMinutesOfPlayStayBounded) {
    GameHarness h(HarnessOptions::seeded(2024));
    auto* battle = BattleManager::Instance();
    auto deaths = h.record(GameEvents::playerDeathEvent);
    battle->BattleStart(1);
    h.frames(2);
    const std::size_t prepared = PoolManager::Instance()->madeTotal();
    std::size_t maxMonsters = 0, maxProps = 0, maxRoutines = 0, maxPooled = 0;
    std::size_t revives = 0;
    glm::vec2 finger{360, 500};
    int step = 0;
    while (h.engine().time().time < 600.0) {
        const float a = static_cast<float>(step++) * 0.7f;
        const glm::vec2 next{360 + 300 * std::sin(a), 560 + 420 * std::sin(a * 0.5f)};
        h.drag(finger, next, 20);
        finger = next;
        h.frames(10);
        if (deaths->size() > revives) {
            h.advance(1.0);
            h.engine().events().broadcast(GameEvents::PlayerReviveEvent);
            revives = deaths->size();
        }
        maxMonsters = std::max(maxMonsters, battle->monsterList.size());
        maxProps = std::max(maxProps, GamePropManager::Instance()->propList.size());
        maxRoutines = std::max(maxRoutines, h.engine().scheduler().count());
        maxPooled = std::max(maxPooled, PoolManager::Instance()->waitingTotal());
    }
    Monster* hero = battle->heroEntity.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(hero->EXP(), 0);  // the sweep eats something in ten minutes
    EXPECT_LE(maxMonsters, 90u);
    EXPECT_LE(maxProps, 8u);
    EXPECT_LE(maxRoutines, 160u);
    // Every part of a monster goes back to the pool (a part left on the monster would be built again
    // for each spawn): ten minutes of waves build next to nothing beyond what was made ready.
    EXPECT_LE(PoolManager::Instance()->madeTotal() - prepared, 40u);
    EXPECT_EQ(h.unexpectedErrors(), 0u);
    const int exp = hero->EXP(), level = hero->level();
    battle->BattleEnd();
    h.frames(1);
    EXPECT_EQ(h.find("BattleRoot")->childCount(), 0u);
    EXPECT_EQ(h.find("GameProp")->childCount(), 0u);
    std::printf(
        "[ match    ] exp %d level %d deaths %zu; peaks: monsters %zu props %zu routines %zu pooled %zu; "
        "built "
        "in play %zu\n",
        exp, level, deaths->size(), maxMonsters, maxProps, maxRoutines, maxPooled,
        PoolManager::Instance()->madeTotal() - prepared);
}

/// A copy of the game's assets without one file, removed again with the object.
class AssetsWithout {
  public:
    explicit AssetsWithout(const char* file)
        : root_(std::filesystem::temp_directory_path() / ("fenroot-without-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::copy(FENROOT_SOURCE_ASSETS, root_, std::filesystem::copy_options::recursive);
        std::filesystem::remove(root_ / file);
    }
    ~AssetsWithout() { std::filesystem::remove_all(root_); }
    HarnessOptions options() const {
        HarnessOptions o;
        o.assetRoot = root_.string();
        return o;
    }

  private:
    std::filesystem::path root_;
};

// A missing model: the wave skips that monster and a level-up keeps the old model, each logged.
TEST(BattleMatch, AMissingModelIsLoggedAndSkipped) {
    const AssetsWithout assets("Prefabs/Role/SpiderToxin.json");
    {
        GameHarness h(assets.options());
        auto* battle = BattleManager::Instance();
        Monster* hero = startMatch(h, 1);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(battle->GetMonster(2), nullptr);
        EXPECT_TRUE(h.logged("Prefabs/Role/SpiderToxinis miss"));
        EXPECT_EQ(battle->monsterList.size(), 1u);

        hero->EXP(5);
        placeEnemy(1);
        h.frames(2);
        EXPECT_EQ(hero->level(), 2);              // the level counts
        EXPECT_EQ(hero->Model()->name(), "Bat");  // the old model stays on
        EXPECT_EQ(hero->LvTxt()->text, "Level 2");
        placeEnemy(1);
        h.frames(2);
        EXPECT_EQ(hero->EXP(), 7);
    }
}

// The player's own model missing: the match does not begin, and the battle says it is not running,
// so that nothing waits on a match that never started; a later match with a model starts as usual.
TEST(BattleMatch, APlayerModelThatCannotBeLoadedStartsNoMatch) {
    const AssetsWithout assets("Prefabs/Role/Beholder.json");
    {
        GameHarness h(assets.options());
        auto* battle = BattleManager::Instance();
        auto refresh = h.record(GameEvents::refreshLevelUIMsg);
        EXPECT_EQ(startMatch(h, 3), nullptr);
        EXPECT_TRUE(h.logged("Prefabs/Role/Beholderis miss"));
        EXPECT_TRUE(h.logged("cannot be built"));
        EXPECT_EQ(battle->state, BattleState::STOP);
        EXPECT_TRUE(battle->monsterList.empty());
        EXPECT_TRUE(refresh->empty());
        h.advance(5);  // no wave and no prop on a field without a player
        EXPECT_EQ(h.find("BattleRoot")->childCount(), 0u);
        EXPECT_TRUE(GamePropManager::Instance()->propList.empty());

        battle->BattleEnd();
        Monster* hero = startMatch(h, 1);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(battle->state, BattleState::START);
        EXPECT_EQ(hero->Model()->name(), "Bat");
    }
}

}  // namespace
}  // namespace fenroot::test
