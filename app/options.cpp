/*
 * Declares the command line with CLI11, parses it and turns it into one Options value or an exit
 * code. CLI11 fills the fields and does the simple checks while parsing. A second pass then runs
 * the checks of option_checks on the values and refuses combinations that cannot work together.
 * Both passes report by throwing, so a single catch prints the one-line error.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/backend_choice.h"
#include "app/help_groups.h"
#include "app/option_checks.h"
#include "engine/native/ad_policy.h"
#include "engine/script/script_runner.h"

namespace fenroot::app {

namespace {
// "WxH" with sane sizes: the window has to be something a person can see.
bool parseSize(const std::string& text, int& w, int& h) {
    // At most five digits a side keeps std::stoi from overflowing. The pattern is static because
    // building a regex is costly.
    static const std::regex form(R"((\d{2,5})[xX](\d{2,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    w = std::stoi(m[1]);
    h = std::stoi(m[2]);
    // "80x800" fits the pattern but fails here on its width. `w` and `h` are already written by
    // then, so they mean something only when the result is true.
    return w >= 90 && h >= 160 && w <= 16384 && h <= 16384;
}
// The option column holds the option and the name of its value, nothing more: which options go
// together the descriptions say, and CLI11's own "Excludes:", "Needs:" and "x 2" there only crowd it.
class HelpFormatter : public CLI::Formatter {
  public:
    // An explicit option text wins, as with "NAME FILE" for --render-panel. Otherwise the type
    // name is cut at its first colon, and without a colon find gives npos, so the whole name
    // stays.
    std::string make_option_opts(const CLI::Option* opt) const override {
        if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
        // The value's name, without the ":DIR" or ":INT in [0 - 5]" its checks add: the text says it.
        const std::string name = opt->get_type_name().substr(0, opt->get_type_name().find(':'));
        // Flags take no value and have a type size of 0, so nothing is printed after their name.
        if (opt->get_type_size() == 0 || name.empty()) return {};
        return " " + name;
    }
};
}  // namespace

std::string versionText() {
    return std::string("fenroot ") + FENROOT_VERSION + " (" + FENROOT_BUILD_TYPE + " build, " +
           windowLibraryVersion() + ")";
}

// On success the result carries the options. Otherwise it carries just an exit code, and the
// message or help text has already been printed.
ParseResult parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli{"Fenroot: drag your monster, eat the smaller ones, grow to the top of the ladder."};
    cli.name("fenroot");
    cli.formatter(std::make_shared<HelpFormatter>());
    cli.footer(
        "Every mode takes --data-dir, --assets, --lang and --log-level. The assets are found beside the\n"
        "program (PREFIX/share/games/fenroot), else in the build tree; --assets DIR or the environment's\n"
        "FENROOT_ASSETS=DIR name another folder. Settings, the save and analytics live in the user's data\n"
        "folder (~/.local/share/Tarnwick/Fenroot) unless --data-dir names one.\n"
        "Exit codes: 0 done; 1 the run failed (no window, a file not written, a script step failed, a\n"
        "replay that went another way); 2 a bad command line, script, replay or assets folder.");
    Options o;
    // These are kept as text so that the strict readers below judge them, instead of CLI11's own
    // number conversion.
    std::string windowed, seed, seconds, frames;
    std::vector<std::string> renderPanel;
    // Asked only for --version: it opens the window module to name its library.
    cli.set_version_flag("--version", std::function<std::string()>(versionText));

    cli.add_option("--windowed", windowed, "Open a window of this size in points, e.g. 450x800")
        ->type_name("WxH")
        ->group(kPlayGroup);
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles; not with --windowed)")
        ->group(kPlayGroup);
    cli.add_flag("--run-in-background", o.runInBackground,
                 "Keep playing while the window has no focus (a minimised one still pauses)")
        ->group(kPlayGroup);
    cli.add_option(
           "--lang", o.lang,
           "Language for this run: 0 Chinese, 1 English, 2 Spanish, 3 Japanese,\n4 Korean, 5 Portuguese")
        ->type_name("N")
        ->check(CLI::Range(0, 5))
        ->group(kPlayGroup);
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for settings, the save and analytics\n(default: the user's data folder)")
        ->type_name("DIR")
        ->group(kPlayGroup);
    cli.add_option("--assets", o.assetsDir, "Folder of the game's assets (default: beside the program)")
        ->type_name("DIR")
        ->check(CLI::ExistingDirectory)
        ->group(kPlayGroup);
    cli.add_option(
           "--log-level", o.logLevel,
           "What the log shows: debug, info, warning (the default: warnings and\nerrors), error or off")
        ->type_name("LEVEL")
        ->check(CLI::IsMember({"debug", "info", "warning", "warn", "error", "off"}))
        ->group(kPlayGroup);

    cli.add_flag("--headless", o.headless, "No window: a fixed time step, as fast as it goes")
        ->group(kTestingGroup);
    cli.add_option("--seconds", seconds,
                   "Stop after this many seconds (at most 86400) of game time; while a\n"
                   "rewarded video holds the game, wall time counts")
        ->type_name("S")
        ->group(kTestingGroup);
    cli.add_option("--frames", frames, "Stop after this many frames (1 to 5184000)")
        ->type_name("N")
        ->group(kTestingGroup);
    cli.add_option("--seed", seed, "Seed of the game's random source (0 to 18446744073709551615)")
        ->type_name("N")
        ->group(kTestingGroup);
    cli.add_option("--script", o.script, "Run this script against the game, as a player would")
        ->type_name("FILE")
        ->group(kTestingGroup);
    cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file (needs the window)")
        ->type_name("FILE")
        ->group(kTestingGroup);
    cli.add_option("--ads", o.ads,
                   "How rewarded videos answer: interactive, succeed or fail:CODE\n(default: interactive "
                   "with a window, succeed headless)")
        ->type_name("HOW")
        ->check([](const std::string& v) {
            // The parsed policy is thrown away: only whether the text parses matters here, and
            // o.ads keeps the text itself.
            engine::AdPolicy p;
            return engine::AdPolicy::parse(v, p)
                       ? std::string()
                       : "expects interactive, succeed or fail:CODE, got '" + v + "'";
        })
        ->group(kTestingGroup);

    // With exactly two values expected, the vector ends up with two entries or none, which is what
    // the size test after parsing relies on.
    cli.add_option("--render-panel", renderPanel,
                   "Open the panel NAME (e.g. SettingPanel) over the home screen, let it\n"
                   "settle and write the screen to FILE (PNG), then quit")
        ->option_text("NAME FILE")
        ->expected(2)
        ->group(kToolsGroup);
    // These helpers add options to the same parser, and names such as --render-models and --replay
    // are looked up below. CLI11 throws OptionNotFound for a name nobody registered, and that is
    // not a ParseError, so the catch below would not stop it. Renaming an option means changing
    // both places.
    addBattleOptions(cli, o.battleCli);
    addBotOptions(cli, o.bot, o.headless, o.seconds);
    addReplayOptions(cli, o.replay);
    ParseResult r;
    try {
        cli.parse(argc, argv);
        // Every value is checked here, before anything starts.
        auto given = [&cli](const char* name) { return cli.count(name) > 0; };
        // CLI11 joins name and problem with a colon, so --frames 0 ends as "fenroot: --frames:
        // expects a whole number from 1 to 5184000, got '0' (see --help)". The first problem
        // thrown ends the checks.
        auto check = [](const char* name, const std::string& problem) {
            if (!problem.empty()) throw CLI::ValidationError(name, problem);
        };
        if (given("--seconds")) check("--seconds", readSeconds(seconds, o.seconds));
        if (given("--frames")) {
            std::uint64_t n = 0;
            check("--frames", readWhole(frames, 1, kMaxFrames, n));
            // The upper bound of kMaxFrames has been applied by now, so the cast cannot lose
            // anything.
            o.frames = static_cast<long long>(n);
        }
        if (given("--seed")) {
            std::uint64_t n = 0;
            check("--seed", readWhole(seed, 0, UINT64_MAX, n));
            o.seed = n;
        }
        // The test is whether the option was given, not whether its text is empty, so an empty
        // path is reported instead of passing for the default.
        if (given("--data-dir")) check("--data-dir", dataFolderProblem(o.dataDir));
        if (given("--script"))
            check("--script", inputFileProblem(o.script, engine::ScriptRunner::maxScriptBytes));
        if (given("--screenshot")) check("--screenshot", outputFileProblem(o.screenshot));
        if (given("--render-models")) check("--render-models", outputFileProblem(o.battleCli.renderModels));
        if (o.fullscreen && given("--windowed"))
            throw CLI::ValidationError("--fullscreen", "cannot go with --windowed: choose one");
        if (o.headless && !o.screenshot.empty())
            throw CLI::ValidationError("--screenshot", "needs the window; drop --headless");
        // The pair has to be copied into `o` before the headless check below, which reads
        // o.renderPanel.
        if (renderPanel.size() == 2) {
            o.renderPanel = renderPanel[0], o.renderPanelFile = renderPanel[1];
            check("--render-panel", outputFileProblem(o.renderPanelFile));
        }
        if (o.headless && (!o.renderPanel.empty() || !o.battleCli.renderModels.empty()))
            throw CLI::ValidationError(o.renderPanel.empty() ? "--render-models" : "--render-panel",
                                       "draws with the renderer; drop --headless");
        if (given("--windowed") && !parseSize(windowed, o.windowWidth, o.windowHeight))
            throw CLI::ValidationError(
                "--windowed", "expects WIDTHxHEIGHT, e.g. 450x800 (at least 90x160), got '" + windowed + "'");
        if (o.headless && o.ads == "interactive")
            throw CLI::ValidationError("--ads",
                                       "interactive needs the window (a video has to be watched); headless "
                                       "runs use succeed or fail:CODE");
        // The loop names the first clash in list order: with both --bot and --seed given beside
        // --replay, the message speaks of --seed.
        if (!o.replay.replay.empty())
            for (const char* taken : {"--seed", "--lang", "--ads", "--bot", "--bench", "--script"})
                if (cli.count(taken) > 0)
                    throw CLI::ValidationError("--replay", std::string("takes the run from the file; ") +
                                                               taken + " cannot be given with it");
        // Without a window nobody can close the run, so something has to end it: a time, a frame
        // count, a script or a replay. This reads o.seconds and o.frames, so it must come after
        // they are filled in.
        if (o.headless && o.seconds <= 0 && o.frames <= 0 && o.script.empty() && o.replay.replay.empty())
            throw CLI::ValidationError("--headless",
                                       "needs --seconds, --frames or --script to know when to stop");
        // Zero is a valid seed, so the value alone cannot tell whether one was given.
        o.seedGiven = cli.count("--seed") > 0;
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0. cli.exit prints
        // their text, and `options` stays unset so that the program ends there.
        if (e.get_exit_code() == 0) {
            r.exitCode = cli.exit(e);
            return r;
        }
        // One line: what was wrong, and where to look.
        std::fprintf(stderr, "fenroot: %s (see --help)\n", e.what());
        // CLI11 has its own code for each kind of error; they are folded into the 2 that the
        // footer promises for a bad command line.
        r.exitCode = 2;
        return r;
    }
    r.options = o;
    return r;
}

}  // namespace fenroot::app
