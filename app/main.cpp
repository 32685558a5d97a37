// fenroot: the game's program. Parses the command line, chooses a backend, builds the start scene
// and runs the frame loop until the window closes or the asked-for time is up.
#include <cstdio>
#include <memory>

#include "app/options.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "game/battle/StartScene.h"
#ifdef FENROOT_HAVE_SDL
#include "engine/backends/sdl/sdl_backend.h"
#endif

namespace {

using fenroot::app::Options;

// Builds the start scene: the start-up object brings up the game.
void loadStartScene(engine::Engine& eng) {
    StartScene::Load(eng);
}

// Runs frames until the backend quits or the limit of frames or seconds is reached.
void runLoop(engine::Engine& eng, const Options& o) {
    const double end = o.seconds > 0 ? eng.time().unscaledTime + o.seconds - 1e-9 : 0;
    for (long long n = 0;; ++n) {
        if (o.frames > 0 && n >= o.frames) break;
        if (o.seconds > 0 && eng.time().unscaledTime >= end) break;
        if (!eng.frame()) break;
    }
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

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = fenroot::app::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const Options& o = *parsed.options;
    engine::LogLevel level = engine::LogLevel::Info;
    engine::log::parseLevel(o.logLevel, level);
    engine::log::setLevel(level);

    auto backend = makeBackend(o);
    if (!backend) {
        std::fprintf(stderr, "fenroot: no window could be opened (see the log above); --headless runs without one\n");
        return 1;
    }
    engine::Backend* raw = backend.get();
    engine::Engine eng(std::move(backend));
    eng.random().setSeed(o.seedGiven ? o.seed : 0x5EEDF00Dull);
    loadStartScene(eng);
    if (const int code = fenroot::app::runBattleCli(eng, o.battleCli); code >= 0) return code;
    runLoop(eng, o);
    engine::log::info("ran {} frames, {:.2f} s of game time", eng.time().frameCount, eng.time().time);

    int status = 0;
#ifdef FENROOT_HAVE_SDL
    if (!o.screenshot.empty()) {
        if (auto* sdl = dynamic_cast<engine::sdl::SdlBackend*>(raw); sdl && !sdl->saveScreenshot(eng, o.screenshot))
            status = 1;
    }
#else
    (void)raw;
#endif
    return status;
}
