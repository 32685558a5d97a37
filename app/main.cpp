// fenroot: the game's program. Parses the command line, chooses a backend, opens the data folder and
// the assets, builds the start scene and runs the frame loop until the window closes, the asked-for
// time is up or the script ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/fallback_scene.h"
#include "app/options.h"
#include "app/panel_cli.h"
#include "app/replay_cli.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/log.h"
#include "engine/script/script_runner.h"
#include "game/battle/StartScene.h"
#include "game/core/StateDigest.h"
#ifdef FENROOT_HAVE_SDL
#include <SDL.h>

#include "engine/backends/sdl/sdl_backend.h"
#endif

namespace {

using fenroot::app::Options;
namespace fs = std::filesystem;

constexpr const char* kLanguageKey = "languageType";  // the game's stored language

// The user's data folder: SDL's per-user folder where SDL is built in, else the XDG one.
fs::path defaultDataDir() {
#ifdef FENROOT_HAVE_SDL
    if (char* pref = SDL_GetPrefPath("Tarnwick", "Fenroot")) {
        fs::path dir(pref);
        SDL_free(pref);
        return dir;
    }
    return {};
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "fenroot";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/fenroot";
    return {};
#endif
}

// The installed assets beside the program, else the source tree's.
fs::path defaultAssetsDir(const char* argv0) {
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    const fs::path installed = (ec ? fs::path(argv0) : exe).parent_path() / "../share/fenroot/assets";
    if (fs::is_directory(installed / "scenes", ec)) return installed;
    return FENROOT_SOURCE_ASSETS;
}

void openDataFolder(engine::Engine& eng, const Options& o) {
    // A bench starts from fresh settings, so the same seed plays the same session every time (the
    // stored weight factor and records change play) and the player's own records stay untouched.
    if (o.bot.bench && o.dataDir.empty()) {
        engine::log::info("bench: settings start fresh and stay in memory (--data-dir to use a folder)");
        return;
    }
    const fs::path dir = o.dataDir.empty() ? defaultDataDir() : fs::path(o.dataDir);
    if (dir.empty()) {
        engine::log::warn(
            "no data folder can be had (is HOME set?); settings are kept in memory for this run");
        return;
    }
    eng.settings().setDataDir(dir);  // says so itself when the folder cannot be used
    // The game saves as it goes (a new best weight, a potion used): the disk must not hold a frame.
    eng.settings().saveInBackground(true);
}

std::unique_ptr<engine::Backend> makeBackend(const Options& o) {
    if (o.headless) return std::make_unique<engine::HeadlessBackend>();
#ifdef FENROOT_HAVE_SDL
    engine::sdl::SdlConfig config;
    config.windowWidth = o.windowWidth;
    config.windowHeight = o.windowHeight;
    config.fullscreen = o.fullscreen;
    config.runInBackground = o.runInBackground;
    return engine::sdl::SdlBackend::create(config);
#else
    engine::log::error("this build has no window; run with --headless");
    return nullptr;
#endif
}

// Runs frames until the backend quits, the limit of frames or seconds is reached or the replay ends.
void runLoop(engine::Engine& eng, const Options& o, engine::Backend& backend,
             const fenroot::app::ReplaySession& session) {
    const double end = o.seconds > 0 ? eng.time().unscaledTime + o.seconds - 1e-9 : 0;
    for (long long n = 0;; ++n) {
        if (session.finished()) break;
        if (o.frames > 0 && n >= o.frames) break;
        if (o.seconds > 0 && eng.time().unscaledTime >= end) break;
#ifdef FENROOT_HAVE_SDL
        // Han characters take Japanese forms while the game is in Japanese.
        if (n % 30 == 0)
            if (auto* sdl = dynamic_cast<engine::sdl::SdlBackend*>(&backend))
                sdl->setLanguage(eng.settings().getInt(kLanguageKey, 1));
#else
        (void)backend;
#endif
        if (!eng.frame()) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = 0; fenroot::app::runPanelCli(argc, argv, code)) return code;
    const auto parsed = fenroot::app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const Options& o = *parsed.options;
    engine::LogLevel level = engine::LogLevel::Info;
    engine::log::parseLevel(o.logLevel, level);
    engine::log::setLevel(level);
    const fs::path assetsRoot = o.assetsDir.empty() ? defaultAssetsDir(argv[0]) : fs::path(o.assetsDir);
    std::optional<engine::replay::Replay> replay;
    if (!o.replay.replay.empty() && !(replay = fenroot::app::loadReplay(o.replay, assetsRoot))) return 2;
    // A replay plays with what its run had: the seed, the language, the stored settings.
    const bool seedGiven = replay ? replay->header.seedGiven : o.seedGiven;
    const unsigned long long seed = replay ? replay->header.seed : o.seed;
    const int lang = replay ? replay->header.language : o.lang;

    auto backend = makeBackend(o);
    if (!backend) {
        std::fprintf(stderr,
                     "fenroot: no window could be opened (see the log above); --headless runs without one\n");
        return 1;
    }
    engine::Backend* raw = backend.get();
    engine::Engine eng(std::move(backend));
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
        openDataFolder(eng, o);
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
    engine::ScopedNativeComponent native(session.native(std::make_shared<engine::DesktopNative>(nativeConfig)));

    // A language for this run only: it never reaches the settings file, so the stored one is what
    // the next run finds however this one ends, unless the player chooses a language meanwhile.
    if (lang >= 0) eng.settings().setIntForThisRun(kLanguageKey, lang);

#ifdef FENROOT_HAVE_SDL
    auto* sdl = dynamic_cast<engine::sdl::SdlBackend*>(raw);
    if (sdl)
        engine::setScreenshotHook([sdl, &eng, &session](const std::string& file) {
            session.screenshotTaken(file);
            return sdl->saveScreenshot(eng, file);
        });
#endif
    if (!StartScene::Load(eng)) fenroot::app::buildFallbackScene(eng);
#ifdef FENROOT_HAVE_SDL
    // The start scene lays its own field; the renderer's ground would only be painted over.
    if (sdl) sdl->sceneRenderer().ground().enabled = false;
    // The screenshots the recorded run took, taken again at the same frames.
    if (sdl && !o.replay.shots.empty())
        session.onMark([sdl, &eng, dir = fs::path(o.replay.shots)](const std::string& name) {
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return;
            sdl->saveScreenshot(eng, (dir / name).string());
        });
#endif

    int status = 0;
    bool keepRunning = true;
    if (const int code = fenroot::app::runBattleCli(eng, o.battleCli); code >= 0)
        status = code, keepRunning = false;
    if (const int code = fenroot::app::runBotCli(eng, o.bot, seed, o.seconds); code >= 0)
        status = code, keepRunning = false;
    if (!o.script.empty()) {
        engine::ScriptRunner runner(eng, std::cout);
        status = runner.load(o.script) ? runner.run() : 2;
        if (status != 0) std::fprintf(stderr, "fenroot: %s\n", runner.error().c_str());
        // A script alone decides the run's length; with --seconds or --frames the game goes on.
        keepRunning = o.seconds > 0 || o.frames > 0;
    }
    if (keepRunning) runLoop(eng, o, *raw, session);
    engine::log::info("ran {} frames, {:.2f} s of game time", eng.time().frameCount, eng.time().time);
    // What the run left behind: the digest line and the end of its recording tell it.
    const std::uint64_t digestValue = fenroot::stateDigest(eng);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(digestValue));
    status = session.finish(eng, status, digestValue);

#ifdef FENROOT_HAVE_SDL
    if (!o.screenshot.empty() && sdl && !sdl->saveScreenshot(eng, o.screenshot) && status == 0) status = 1;
    engine::setScreenshotHook({});
#endif
    if (o.headless || session.playing()) std::printf("state_digest: %s\n", digest);
    return status;
}
