/*
 * Handles the bot switches in two stages: addBotOptions ties them to the caller's variables, and
 * runBotCli later acts on the filled BotCli once there is an engine.
 */
#include "app/bot_cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/bench_report.h"
#include "app/bot.h"
#include "app/help_groups.h"
#include "engine/core/engine.h"

namespace fenroot::app {

namespace {
constexpr double kBenchSeconds = 600.0;  // a ten-minute session
}

// The options keep references to `out`, `headless` and `seconds`, so all three must outlive the
// parse.
void addBotOptions(CLI::App& cli, BotCli& out, bool& headless, double& seconds) {
    cli.add_flag("--bot", out.bot,
                 "Let the autoplay bot play: home, a match, revive or settlement, and again")
        ->group(kTestingGroup);
    cli.add_flag_callback(
           "--bench",
           [&out, &headless, &seconds] {
               out.bench = true;
               headless = true;
               // Only a length that is not positive is replaced: 0 becomes 600, while 30 already
               // set stays 30.
               if (seconds <= 0) seconds = kBenchSeconds;
           },
           "Play a headless session with the bot (--seconds, default 600) and\nprint the performance report")
        ->group(kTestingGroup);
}

int runBotCli(engine::Engine& engine, const BotCli& options, std::uint64_t seed, double seconds) {
    // Tested before `bot`, so with both switches given only the benchmark runs.
    if (options.bench) {
        const BenchReport report = runBench(engine, seed, seconds > 0 ? seconds : kBenchSeconds);
        report.print(stdout);
        return 0;
    }
    if (options.bot) {
        BotConfig config;
        config.seed = seed;
        Bot::attach(engine, config);
    }
    return -1;
}

}  // namespace fenroot::app
