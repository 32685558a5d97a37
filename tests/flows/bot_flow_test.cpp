// The autoplay bot on the whole game, headless: it plays through the screens with nothing but taps
// and drags, eats, grows, takes one revive per match, goes through the settlement and starts again;
// a seed gives the same game every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

#include "app/bot.h"
#include "app/run_limit.h"
#include "engine/platform/input.h"
#include "engine/platform/time.h"
#include "engine/world/mesh.h"
#include "engine/world/mesh_renderer.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"
#include "game/platform/AndroidHandle.h"
#include "game/ui/PanelManager.h"
#include "game/ui/gameScenePanel.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

using app::Bot;
using app::BotConfig;
using app::BotStats;

/// Drops a monster far above the player's level where the player stands, again each frame until the
/// player is dead (a blink after a hit lets one pass). Frames run meanwhile, with the bot playing.
bool killPlayer(GameHarness& h, const Bot& bot) {
    auto* battle = BattleManager::Instance();
    const int before = bot.stats().deaths;
    for (int f = 0; f < 600 && bot.stats().deaths == before; ++f) {
        Monster* hero = battle->heroEntity.get();
        if (hero && hero->object().activeInHierarchy() && !hero->isInjureCD) {
            if (Monster* enemy = battle->GetMonster(std::min(hero->level() + 5, 20))) {
                battle->SetTag(*enemy, "Enemy");
                enemy->object().setPosition(hero->object().position());
            }
        }
        h.frames(1);
    }
    return bot.stats().deaths == before + 1;
}

/// Runs until `done` holds or `limit` seconds of game time have passed.
template <class F>
bool runUntil(GameHarness& h, double limit, F done) {
    for (int f = 0; f < static_cast<int>(limit * 60) && !done(); ++f) h.frames(1);
    return done();
}

TEST(BotFlow, PlaysFromHomeThroughAMatchARevivalAndTheSettlementBackHome) {
    GameHarness h(HarnessOptions::seeded(11));
    BotConfig config;
    config.seed = 11;
    Bot& bot = Bot::attach(h.engine(), config);
    const BotStats& s = bot.stats();

    // From home into a match by taps alone, then a minute of play: it eats and grows.
    ASSERT_TRUE(runUntil(h, 15, [&] { return s.matches == 1; }));
    h.advance(60);
    EXPECT_GT(s.eats, 5);
    EXPECT_GE(s.levelUps, 1);
    EXPECT_GE(s.bestLevel, 2);

    // Paused under its finger: it lifts and touches again, and the game goes on.
    auto* hud = static_cast<gameScenePanel*>(
        PanelManager::Instance()->panel(com::Tarnwick::UI::PANEL_NAME::gameScenePanel));
    ASSERT_NE(hud, nullptr);
    hud->gamePause();
    ASSERT_EQ(h.engine().time().timeScale, 0.0f);
    h.frames(6);
    EXPECT_EQ(h.engine().time().timeScale, 1.0f);

    // The first death: the bot takes the revive (the video succeeds here) and plays on.
    ASSERT_TRUE(killPlayer(h, bot));
    ASSERT_TRUE(runUntil(h, 8, [&] { return s.revives == 1; }));
    const int eatsBefore = s.eats;
    h.advance(20);
    EXPECT_TRUE(PanelManager::Instance()->isOpen(com::Tarnwick::UI::PANEL_NAME::gameScenePanel));
    EXPECT_GT(s.eats, eatsBefore);

    // The second: it declines, goes through the settlement, home, and into the next match.
    ASSERT_TRUE(killPlayer(h, bot));
    ASSERT_TRUE(runUntil(h, 30, [&] { return s.matches == 2; }));
    EXPECT_EQ(s.revives, 1);
    EXPECT_EQ(s.settlements, 1);
    EXPECT_EQ(s.homecomings, 1);
    EXPECT_EQ(h.unexpectedErrors(), 0u);
}

// Nothing draws headless, so no model's mesh is built however many monsters come and go; the
// first draw builds one, shared by every monster of that kind.
TEST(BotFlow, AHeadlessMatchBuildsNoMeshUntilSomethingDraws) {
    GameHarness h(HarnessOptions::seeded(5));
    BotConfig config;
    config.seed = 5;
    const BotStats& s = Bot::attach(h.engine(), config).stats();
    ASSERT_TRUE(runUntil(h, 15, [&] { return s.matches == 1; }));
    h.advance(30);
    ASSERT_GT(s.eats, 0);
    const auto renderers = engine::MeshRenderer::liveRenderers(h.scene());
    ASSERT_GT(renderers.size(), 10u) << "monsters, props and shadows on the field";
    EXPECT_EQ(engine::meshCacheSize(), 0u);

    const engine::Mesh* first = renderers.front()->drawnMesh();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->triangleCount(), 0u);
    EXPECT_EQ(engine::meshCacheSize(), 1u);
    EXPECT_EQ(renderers.front()->drawnMesh(), first) << "built once";
}

TEST(BotFlow, AVideoAskedForMidDragEndsAndTheBotPlaysOn) {
    HarnessOptions options = HarnessOptions::seeded(11);
    options.ads = {engine::AdPolicy::Kind::Interactive, 0};  // as in the window
    options.videoSeconds = 0.2;
    GameHarness h(options);
    BotConfig config;
    config.seed = 11;
    Bot& bot = Bot::attach(h.engine(), config);
    const BotStats& s = bot.stats();
    ASSERT_TRUE(runUntil(h, 15, [&] { return s.matches == 1; }));
    ASSERT_TRUE(runUntil(h, 10, [&] { return h.engine().input().getMouseButton(0); })) << "the bot drags";

    // Its monster picks up a black hole: the HUD asks for a video while the finger is down.
    auto* hud = static_cast<gameScenePanel*>(
        PanelManager::Instance()->panel(com::Tarnwick::UI::PANEL_NAME::gameScenePanel));
    ASSERT_NE(hud, nullptr);
    const int charges = hud->blackHoleCount;
    hud->getBlackHole();
    ASSERT_TRUE(h.engine().suspended());
    const auto began = std::chrono::steady_clock::now();
    auto wall = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    while (h.engine().suspended() && wall() < 5.0) h.frames(1);
    EXPECT_FALSE(h.engine().suspended()) << "the video ended with the finger down";
    h.frames(2);
    EXPECT_EQ(hud->blackHoleCount, charges + 1) << "watched to the end: the charge is given";

    // The bot goes on playing: its finger lifts and drags again, and it eats.
    const int eats = s.eats;
    h.advance(20);
    EXPECT_GT(s.eats, eats);
}

TEST(BotFlow, ARunLimitedInSecondsEndsByWallTimeWhileAVideoHoldsTheGame) {
    HarnessOptions options = HarnessOptions::seeded(3);
    options.ads = {engine::AdPolicy::Kind::Interactive, 0};
    options.videoSeconds = 3600;  // longer than anyone waits
    GameHarness h(options);
    h.frames(30);
    app::RunLimit limit(h.engine(), 0.5, 0);
    const double gameBefore = h.engine().time().unscaledTime;
    AndroidHandle::ShowVideoAD([] {}, [](int) {});
    ASSERT_TRUE(h.engine().suspended());
    const auto began = std::chrono::steady_clock::now();
    // Suspended frames take no game time; without a wall clock the limit would never come.
    long long frames = 0;
    while (!limit.reached(h.engine()) && frames < 20000) {
        h.frames(1);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(frames, 20000) << "the limit came";
    EXPECT_GE(wall, 0.45);
    EXPECT_LT(wall, 5.0);
    EXPECT_TRUE(h.engine().suspended()) << "the video still shows: the run ends anyway";
    EXPECT_DOUBLE_EQ(h.engine().time().unscaledTime, gameBefore) << "no game time passed under the video";
}

TEST(BotFlow, ASeedGivesTheSameGame) {
    auto play = [](std::uint64_t seed) {
        GameHarness h(HarnessOptions::seeded(seed));
        BotConfig config;
        config.seed = seed;
        Bot& bot = Bot::attach(h.engine(), config);
        h.advance(60);
        const Monster* hero = BattleManager::Instance()->heroEntity.get();
        return std::tuple(bot.stats().eats, bot.stats().weight, bot.stats().taps,
                          hero ? hero->object().position() : glm::vec3(0));
    };
    const auto a = play(5), b = play(5);
    EXPECT_EQ(a, b);
    EXPECT_GT(std::get<0>(a), 0);
}

}  // namespace
}  // namespace fenroot::test
