// fenroot: the game's program. Parses the command line, chooses a backend, builds the start scene
// and runs the frame loop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/core/LoadView.h"

int main(int argc, char** argv) {
    CLI::App cli{"Fenroot: drag your monster, eat the smaller ones, grow to the top of the ladder."};
    bool headless = false;
    double seconds = 0;
    long long frames = 0;
    unsigned long long seed = 0;
    std::string logLevel = "info";
    cli.set_version_flag("--version", std::string("fenroot ") + FENROOT_VERSION);
    cli.add_flag("--headless", headless, "Run without a window, with a fixed time step, as fast as it goes");
    cli.add_option("--seconds", seconds, "Stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seed", seed, "Seed of the game's random source");
    cli.add_option("--log-level", logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "warn", "error", "off"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Error& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    engine::LogLevel level;
    engine::log::parseLevel(logLevel, level);
    engine::log::setLevel(level);

    if (!headless) {
        std::puts("fenroot: the window is not built yet; running the game's start-up headless for 2 seconds.");
        headless = true;
        if (seconds <= 0 && frames <= 0) seconds = 2;
    }

    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    eng.random().setSeed(seed ? seed : 0x5EEDF00Dull);
    eng.sceneLoaded();
    eng.scene().createObject("LoadView").addComponent<LoadView>();
    if (frames > 0) eng.runFrames(static_cast<int>(frames));
    else if (seconds > 0) eng.runSeconds(seconds);
    engine::log::info("ran {} frames, {:.2f} s of game time", eng.time().frameCount, eng.time().time);
    return 0;
}
