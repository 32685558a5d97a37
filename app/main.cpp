// fenroot: the game's program. Parses the command line, chooses a backend, opens the data folder and
// the assets, builds the start scene and runs the frame loop until the window closes, the asked-for
// time is up or the script ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/asset_folder.h"
#include "app/backend_choice.h"
#include "app/fallback_scene.h"
#include "app/option_checks.h"
#include "app/options.h"
#include "app/panel_cli.h"
#include "app/replay_cli.h"
#include "app/run_limit.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"
#include "engine/script/script_runner.h"
#include "game/battle/StartScene.h"
#include "game/core/GameComponents.h"
#include "game/core/StateDigest.h"
#include "game/platform/StoredSettings.h"

namespace {

using fenroot::app::Options;
namespace fs = std::filesystem;

// A bench starts from fresh settings, so the same seed plays the same session every time (the stored
// weight factor and records change play) and the player's own records stay untouched; a replay plays
// with the settings its run had. Neither needs a data folder unless --data-dir gives one.
bool needsDataFolder(const Options& o) {
    return o.replay.replay.empty() && !(o.bot.bench && o.dataDir.empty());
}

// The folder settings and saves live in: --data-dir (checked with the options) or the user's. One
// that cannot be used is an error: a run whose settings would be lost at exit does not start.
std::optional<fs::path> chooseDataFolder(const Options& o) {
    if (!o.dataDir.empty()) return fs::path(o.dataDir);
    const fs::path dir = fenroot::app::defaultDataDir();
    const std::string problem = dir.empty() ? std::string("none can be had (is HOME set?)")
                                            : fenroot::app::dataFolderProblem(dir.string());
    if (problem.empty()) return dir;
    std::fprintf(stderr, "fenroot: the data folder %s; give one with --data-dir\n", problem.c_str());
    return std::nullopt;
}

// Runs frames until the backend quits, the limit of frames or seconds is reached (see RunLimit for how a
// frame held by a rewarded video counts) or the replay ends.
void runLoop(engine::Engine& eng, const Options& o, const fenroot::app::ReplaySession& session) {
    fenroot::app::RunLimit limit(eng, o.seconds, o.frames);
    for (;;) {
        if (session.finished()) break;
        if (limit.reached(eng)) break;
        if (!eng.frame()) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = fenroot::app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const Options& o = *parsed.options;
    engine::LogLevel level = engine::LogLevel::Warning;
    engine::log::parseLevel(o.logLevel, level);
    engine::log::setLevel(level);
    const auto assets = fenroot::app::findAssets(o.assetsDir, std::getenv(fenroot::app::kAssetsVariable),
                                                 fenroot::app::programFile(argv[0]));
    if (!assets.folder) {
        std::fprintf(stderr, "fenroot: %s\n", assets.problem.c_str());
        return 2;
    }
    if (!o.renderPanel.empty()) return fenroot::app::runPanelCli(o, *assets.folder);
    const fs::path& assetsRoot = *assets.folder;
    std::optional<engine::replay::Replay> replay;
    if (!o.replay.replay.empty() && !(replay = fenroot::app::loadReplay(o.replay, assetsRoot))) return 2;
    // A replay plays with what its run had: the seed, the language, the stored settings.
    const bool seedGiven = replay ? replay->header.seedGiven : o.seedGiven;
    const unsigned long long seed = replay ? replay->header.seed : o.seed;
    const int lang = replay ? replay->header.language : o.lang;
    std::optional<fs::path> dataFolder;
    if (needsDataFolder(o) && !(dataFolder = chooseDataFolder(o))) return 1;

    auto chosen = fenroot::app::makeBackend(o, fenroot::app::windowIconFile(assetsRoot));
    if (!chosen.backend) {
        if (!chosen.problem.empty())
            std::fprintf(stderr, "fenroot: %s\n", chosen.problem.c_str());
        else
            std::fprintf(
                stderr,
                "fenroot: no window could be opened (see the log above); --headless runs without one\n");
        return chosen.exitCode;
    }
    engine::Engine eng(std::move(chosen.backend));
    registerGameComponents(eng.components());
    eng.random().setSeed(seedGiven ? seed : 0x5EEDF00Dull);
    eng.resources().setRoot(assetsRoot);
    fenroot::app::ReplaySession session;
    // The stand-in answers scripted during a replay; the recorded answers come first.
    const auto nativeConfig = engine::DesktopNativeConfig::forRun(!o.headless, replay ? "succeed" : o.ads);
    if (replay) {
        // A replay keeps to memory: the player's own settings are neither read nor changed.
        eng.settings().restoreValues(replay->header.settings);
        session.play(eng, std::move(*replay));
    } else {
        if (!dataFolder) {
            engine::log::info("bench: settings start fresh and stay in memory (--data-dir to use a folder)");
        } else if (!eng.settings().setDataDir(*dataFolder)) {
            std::fprintf(stderr, "fenroot: the data folder %s cannot be used (see the log above)\n",
                         dataFolder->string().c_str());
            return 1;
        } else {
            // The game saves as it goes (a new best weight, a potion used): the disk must not
            // hold a frame.
            eng.settings().saveInBackground(true);
        }
        engine::replay::Header header;
        header.seed = o.seed;
        header.seedGiven = o.seedGiven;
        header.language = static_cast<std::int8_t>(o.lang);
        header.adPolicy = nativeConfig.policy.describe();
        header.windowed = !o.headless;
        header.driver = o.bot.bot || o.bot.bench ? engine::replay::Driver::Bot
                        : !o.script.empty()      ? engine::replay::Driver::Script
                                                 : engine::replay::Driver::Player;
        const bool keep = !o.bot.bench && !eng.settings().dataDir().empty();
        session.record(eng, {header, assetsRoot, keep}, o.replay);
    }
    // The phone's native services (ads, app jumps, analytics), stood in for on the desktop.
    engine::ScopedNativeComponent native(
        session.native(std::make_shared<engine::DesktopNative>(nativeConfig)));

    // A language for this run only: it never reaches the settings file, so the stored one is what
    // the next run finds however this one ends, unless the player chooses a language meanwhile.
    if (lang >= 0) eng.settings().setIntForThisRun(StoredSettings::languageType, lang);

    if (!StartScene::Load(eng)) fenroot::app::buildFallbackScene(eng);
    // The start scene lays its own field; the renderer's ground would only be painted over.
    eng.backend().setPlainGround(false);
    // The screenshots the recorded run took, taken again at the same frames.
    if (eng.backend().canSaveScreenshots() && !o.replay.shots.empty())
        session.onMark([&eng, dir = fs::path(o.replay.shots)](const std::string& name) {
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return;
            eng.backend().saveScreenshot(eng, (dir / name).string());
        });

    int status = 0;
    bool keepRunning = true;
    if (const int code = fenroot::app::runBattleCli(eng, o.battleCli); code >= 0)
        status = code, keepRunning = false;
    if (const int code = fenroot::app::runBotCli(eng, o.bot, seed, o.seconds); code >= 0)
        status = code, keepRunning = false;
    if (!o.script.empty()) {
        engine::ScriptRunner runner(eng, std::cout);
        runner.onScreenshot([&session](const std::string& file) { session.screenshotTaken(file); });
        status = runner.load(o.script) ? runner.run() : 2;
        if (status != 0) std::fprintf(stderr, "fenroot: %s\n", runner.error().c_str());
        // A script alone decides the run's length; with --seconds or --frames the game goes on.
        keepRunning = o.seconds > 0 || o.frames > 0;
    }
    if (keepRunning) runLoop(eng, o, session);
    engine::log::info("ran {} frames, {:.2f} s of game time", eng.time().frameCount, eng.time().time);
    // What the run left behind: the digest line and the end of its recording tell it.
    const std::uint64_t digestValue = fenroot::stateDigest(eng);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(digestValue));
    status = session.finish(eng, status, digestValue);

    if (!o.screenshot.empty() && eng.backend().canSaveScreenshots() &&
        !eng.backend().saveScreenshot(eng, o.screenshot) && status == 0)
        status = 1;
    if (o.headless || session.playing()) std::printf("state_digest: %s\n", digest);
    return status;
}
