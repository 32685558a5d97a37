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
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/log.h"
#include "engine/script/script_runner.h"
#include "game/battle/StartScene.h"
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

// Runs frames until the backend quits or the limit of frames or seconds is reached.
void runLoop(engine::Engine& eng, const Options& o, engine::Backend& backend) {
    const double end = o.seconds > 0 ? eng.time().unscaledTime + o.seconds - 1e-9 : 0;
    for (long long n = 0;; ++n) {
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

    auto backend = makeBackend(o);
    if (!backend) {
        std::fprintf(stderr,
                     "fenroot: no window could be opened (see the log above); --headless runs without one\n");
        return 1;
    }
    engine::Backend* raw = backend.get();
    engine::Engine eng(std::move(backend));
    eng.random().setSeed(o.seedGiven ? o.seed : 0x5EEDF00Dull);
    eng.resources().setRoot(o.assetsDir.empty() ? defaultAssetsDir(argv[0]) : fs::path(o.assetsDir));
    openDataFolder(eng, o);
    // The phone's native services (ads, app jumps, analytics), stood in for on the desktop.
    engine::ScopedNativeComponent native(
        std::make_shared<engine::DesktopNative>(engine::DesktopNativeConfig::forRun(!o.headless, o.ads)));

    // A language for this run only: the stored one comes back at exit unless the player chose
    // another meanwhile.
    const bool hadLanguage = eng.settings().hasKey(kLanguageKey);
    const int storedLanguage = eng.settings().getInt(kLanguageKey, 1);
    if (o.lang >= 0) eng.settings().setInt(kLanguageKey, o.lang);

#ifdef FENROOT_HAVE_SDL
    auto* sdl = dynamic_cast<engine::sdl::SdlBackend*>(raw);
    if (sdl)
        engine::setScreenshotHook(
            [sdl, &eng](const std::string& file) { return sdl->saveScreenshot(eng, file); });
#endif
    if (!StartScene::Load(eng)) fenroot::app::buildFallbackScene(eng);
#ifdef FENROOT_HAVE_SDL
    // The start scene lays its own field; the renderer's ground would only be painted over.
    if (sdl) sdl->sceneRenderer().ground().enabled = false;
#endif

    int status = 0;
    bool keepRunning = true;
    if (const int code = fenroot::app::runBattleCli(eng, o.battleCli); code >= 0)
        status = code, keepRunning = false;
    if (const int code = fenroot::app::runBotCli(eng, o.bot, o.seed, o.seconds); code >= 0)
        status = code, keepRunning = false;
    if (!o.script.empty()) {
        engine::ScriptRunner runner(eng, std::cout);
        status = runner.load(o.script) ? runner.run() : 2;
        if (status != 0) std::fprintf(stderr, "fenroot: %s\n", runner.error().c_str());
        // A script alone decides the run's length; with --seconds or --frames the game goes on.
        keepRunning = o.seconds > 0 || o.frames > 0;
    }
    if (keepRunning) runLoop(eng, o, *raw);
    engine::log::info("ran {} frames, {:.2f} s of game time", eng.time().frameCount, eng.time().time);

#ifdef FENROOT_HAVE_SDL
    if (!o.screenshot.empty() && sdl && !sdl->saveScreenshot(eng, o.screenshot) && status == 0) status = 1;
    engine::setScreenshotHook({});
#endif
    if (o.lang >= 0 && eng.settings().getInt(kLanguageKey, 1) == o.lang) {
        if (hadLanguage)
            eng.settings().setInt(kLanguageKey, storedLanguage);
        else
            eng.settings().deleteKey(kLanguageKey);
        eng.settings().flush();
    }
    return status;
}
