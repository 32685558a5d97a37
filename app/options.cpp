#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "app/option_checks.h"
#include "engine/native/ad_policy.h"
#include "engine/script/script_runner.h"

namespace fenroot::app {

namespace {
// "WxH" with sane sizes: the window has to be something a person can see.
bool parseSize(const std::string& text, int& w, int& h) {
    static const std::regex form(R"((\d{2,5})[xX](\d{2,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    w = std::stoi(m[1]);
    h = std::stoi(m[2]);
    return w >= 90 && h >= 160 && w <= 16384 && h <= 16384;
}
}  // namespace

ParseResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Fenroot: drag your monster, eat the smaller ones, grow to the top of the ladder."};
    cli.name("fenroot");
    Options o;
    std::string windowed, seed, seconds, frames;
    cli.set_version_flag("--version", std::string("fenroot ") + FENROOT_VERSION);
    auto* windowedOpt =
        cli.add_option("--windowed", windowed, "Open a window of this size in points, e.g. 450x800");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)")->excludes(windowedOpt);
    cli.add_flag("--run-in-background", o.runInBackground,
                 "Keep running while the window has no focus (minimised windows still pause)");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for settings and saves (default: the user's data folder)");
    cli.add_option("--assets", o.assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
    cli.add_option("--seed", seed, "Seed of the game's random source (0 to 18446744073709551615)");
    auto* headless =
        cli.add_flag("--headless", o.headless, "No window: a fixed time step, as fast as it goes");
    cli.add_option("--seconds", seconds,
                   "Stop after this many seconds (at most 86400) of game time; while a rewarded video holds "
                   "the game, wall time counts");
    cli.add_option("--frames", frames, "Stop after this many frames (1 to 5184000)");
    cli.add_option("--script", o.script, "Run this script against the game");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file")->excludes(headless);
    cli.add_option(
           "--lang", o.lang,
           "Language for this run: 0 Chinese, 1 English, 2 Spanish, 3 Japanese, 4 Korean, 5 Portuguese")
        ->check(CLI::Range(0, 5));
    cli.add_option(
           "--ads", o.ads,
           "How rewarded videos answer: interactive, succeed or fail:CODE (headless default: succeed)")
        ->check([](const std::string& v) {
            engine::AdPolicy p;
            return engine::AdPolicy::parse(v, p)
                       ? std::string()
                       : "expects interactive, succeed or fail:CODE, got '" + v + "'";
        });
    cli.add_option("--log-level", o.logLevel,
                   "debug, info, warning (the default: warnings and errors), error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "warn", "error", "off"}));
    addBattleOptions(cli, o.battleCli);
    addBotOptions(cli, o.bot, o.headless, o.seconds);
    addReplayOptions(cli, o.replay);
    ParseResult r;
    try {
        cli.parse(argc, argv);
        // Every value is checked here, before anything starts.
        auto given = [&cli](const char* name) { return cli.count(name) > 0; };
        auto check = [](const char* name, const std::string& problem) {
            if (!problem.empty()) throw CLI::ValidationError(name, problem);
        };
        if (given("--seconds")) check("--seconds", readSeconds(seconds, o.seconds));
        if (given("--frames")) {
            std::uint64_t n = 0;
            check("--frames", readWhole(frames, 1, kMaxFrames, n));
            o.frames = static_cast<long long>(n);
        }
        if (given("--seed")) {
            std::uint64_t n = 0;
            check("--seed", readWhole(seed, 0, UINT64_MAX, n));
            o.seed = n;
        }
        if (given("--data-dir")) check("--data-dir", dataFolderProblem(o.dataDir));
        if (given("--script"))
            check("--script", inputFileProblem(o.script, engine::ScriptRunner::maxScriptBytes));
        if (given("--screenshot")) check("--screenshot", outputFileProblem(o.screenshot));
        if (given("--render-models")) check("--render-models", outputFileProblem(o.battleCli.renderModels));
        if (given("--windowed") && !parseSize(windowed, o.windowWidth, o.windowHeight))
            throw CLI::ValidationError(
                "--windowed", "expects WIDTHxHEIGHT, e.g. 450x800 (at least 90x160), got '" + windowed + "'");
        if (o.headless && o.ads == "interactive")
            throw CLI::ValidationError("--ads",
                                       "interactive needs the window (a video has to be watched); headless "
                                       "runs use succeed or fail:CODE");
        if (!o.replay.replay.empty())
            for (const char* taken : {"--seed", "--lang", "--ads", "--bot", "--bench", "--script"})
                if (cli.count(taken) > 0)
                    throw CLI::ValidationError("--replay", std::string("takes the run from the file; ") + taken +
                                                               " cannot be given with it");
        if (o.headless && o.seconds <= 0 && o.frames <= 0 && o.script.empty() && o.replay.replay.empty())
            throw CLI::ValidationError("--headless",
                                       "needs --seconds, --frames or --script to know when to stop");
        o.seedGiven = cli.count("--seed") > 0;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            r.exitCode = cli.exit(e);
            return r;
        }
        // One line: what was wrong, and where to look.
        std::fprintf(stderr, "fenroot: %s (see --help)\n", e.what());
        r.exitCode = 2;
        return r;
    }
    r.options = o;
    return r;
}

}  // namespace fenroot::app
