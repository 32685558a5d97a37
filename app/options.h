#pragma once
// Options: what the fenroot command line asks for, parsed and checked. Bad values are reported in one
// line and give exit code 2, before anything starts.
#include <optional>
#include <string>

#include "app/battle_cli.h"
#include "app/bot_cli.h"
#include "app/replay_cli.h"

namespace fenroot::app {

struct Options {
    bool headless = false;
    int windowWidth = 0, windowHeight = 0;  // 0: fit the display
    bool fullscreen = false;
    bool runInBackground = false;
    std::string dataDir;    // empty: the platform's data folder
    std::string assetsDir;  // empty: the installed or source assets
    unsigned long long seed = 0;
    bool seedGiven = false;
    double seconds = 0;    // 0: no limit
    long long frames = 0;  // 0: no limit
    std::string script;
    std::string screenshot;
    int lang = -1;  // -1: the stored language
    std::string logLevel = "warning";
    std::string ads;      // empty: interactive with a window, "succeed" headless
    BattleCli battleCli;  // --battle, --render-models
    BotCli bot;           // --bot, --bench
    ReplayCli replay;     // --record, --replay
    // --render-panel NAME FILE; empty: none
    std::string renderPanel, renderPanelFile;
};

/// "fenroot 0.1.0 (Release build, SDL 2.26.5)": what --version prints ("no window" in place of
/// the library when the window module cannot be had).
std::string versionText();

/// Parses the command line. Returns the options, or the exit code when the program should stop now
/// (0 after --help or --version, 2 after a bad value; the message is already printed).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};
ParseResult parseCommandLine(int argc, const char* const* argv);

}  // namespace fenroot::app
