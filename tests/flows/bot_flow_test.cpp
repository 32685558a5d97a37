// The autoplay bot on the whole game, headless: it plays through the screens with nothing but taps
// and drags, eats, grows, dies, goes through the settlement and starts again; a seed gives the same
// game every time.
#include <gtest/gtest.h>

#include "app/bot.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"
#include "game/core/GameEvents.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

using app::Bot;
using app::BotConfig;
using app::BotStats;

struct Played {
    BotStats stats;
    double seconds = 0;
    std::size_t errors = 0;
};

/// Lets a bot play on a fresh game until it is back home after a settlement, or `limit` seconds.
Played play(std::uint64_t seed, double limit) {
    GameHarness h(HarnessOptions::seeded(seed));
    BotConfig config;
    config.seed = seed;
    Bot& bot = Bot::attach(h.engine(), config);
    while (h.engine().time().unscaledTime < limit && bot.stats().homecomings == 0) h.advance(1.0);
    return {bot.stats(), h.engine().time().unscaledTime, h.logCount(engine::LogLevel::Error, "")};
}

TEST(BotFlow, PlaysFromHomeThroughAMatchAndTheSettlementBackHome) {
    const Played p = play(11, 900);
    const BotStats& s = p.stats;
    std::printf("[ bot      ] %.0f s: matches %d eats %d weight %lld best level %d deaths %d revives %d\n", p.seconds,
                s.matches, s.eats, s.weight, s.bestLevel, s.deaths, s.revives);
    EXPECT_GE(s.matches, 1);
    EXPECT_GT(s.eats, 3);
    EXPECT_GE(s.levelUps, 1);
    EXPECT_GE(s.bestLevel, 2);
    EXPECT_GE(s.deaths, 1);
    EXPECT_LE(s.revives, s.matches);  // once per match at most
    EXPECT_EQ(s.settlements, 1);
    EXPECT_EQ(s.homecomings, 1);
    EXPECT_EQ(p.errors, 0u);
}

TEST(BotFlow, ASeedGivesTheSameGame) {
    const Played a = play(5, 90), b = play(5, 90);
    EXPECT_EQ(a.stats.eats, b.stats.eats);
    EXPECT_EQ(a.stats.weight, b.stats.weight);
    EXPECT_EQ(a.stats.taps, b.stats.taps);
    EXPECT_EQ(a.stats.deaths, b.stats.deaths);
    EXPECT_GT(a.stats.eats, 0);
}

}  // namespace
}  // namespace fenroot::test
