// The autoplay bot on the whole game, headless: it plays through the screens with nothing but taps
// and drags, eats, grows, takes one revive per match, goes through the settlement and starts again;
// a seed gives the same game every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "app/bot.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"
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
