#pragma once
// The bot's command-line switches: --bot lets the autoplay bot play (headless or in the window);
// --bench plays a headless session with it and prints the program's performance report.
#include <cstdint>

namespace CLI {
class App;
}
namespace engine {
class Engine;
}

namespace fenroot::app {

struct BotCli {
    bool bot = false;
    bool bench = false;
};

/// Declares both switches. --bench also makes the run headless and, without --seconds, ten minutes
/// of game time long.
void addBotOptions(CLI::App& cli, BotCli& out, bool& headless, double& seconds);

/// Runs after the start scene is built. --bot puts the bot on the scene and returns -1 (the program
/// runs its frames as usual); --bench plays and measures the whole session, prints the report and
/// returns the exit code (0). Neither: -1.
int runBotCli(engine::Engine& engine, const BotCli& options, std::uint64_t seed, double seconds);

}  // namespace fenroot::app
