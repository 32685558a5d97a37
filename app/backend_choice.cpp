#include "app/backend_choice.h"

#include <cstdlib>

#include "app/options.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/design_screen.h"
#include "engine/platform/log.h"

#ifdef FENROOT_HAVE_SDL
#include <SDL.h>

#include "engine/backends/sdl/sdl_backend.h"

namespace fenroot::app {

namespace {
std::unique_ptr<engine::Backend> makeWindow(const Options& o, const std::filesystem::path& icon) {
    engine::sdl::SdlConfig config;
    config.windowWidth = o.windowWidth;
    config.windowHeight = o.windowHeight;
    config.fullscreen = o.fullscreen;
    config.runInBackground = o.runInBackground;
    config.icon = icon.string();
    return engine::sdl::SdlBackend::create(config);
}
}  // namespace

std::unique_ptr<engine::Backend> makePictureBackend(const char* title, const std::filesystem::path& icon) {
    engine::sdl::SdlConfig config;
    config.windowWidth = engine::designWidth;
    config.windowHeight = engine::designHeight;
    config.fixedStep = 1.0 / 60.0;
    config.vsync = false;
    config.audio = false;
    config.title = title;
    config.icon = icon.string();
    return engine::sdl::SdlBackend::create(config);
}

std::filesystem::path defaultDataDir() {
    char* pref = SDL_GetPrefPath("Tarnwick", "Fenroot");
    if (!pref) return {};
    std::filesystem::path dir(pref);
    SDL_free(pref);
    return dir;
}

#else

namespace fenroot::app {

namespace {
std::unique_ptr<engine::Backend> makeWindow(const Options&, const std::filesystem::path&) {
    engine::log::error("this build has no window; run with --headless");
    return nullptr;
}
}  // namespace

std::unique_ptr<engine::Backend> makePictureBackend(const char*, const std::filesystem::path&) {
    engine::log::error("this build has no renderer (it was built without SDL)");
    return nullptr;
}

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "fenroot";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/fenroot";
    return {};
}

#endif

std::unique_ptr<engine::Backend> makeBackend(const Options& o, const std::filesystem::path& icon) {
    if (o.headless) return std::make_unique<engine::HeadlessBackend>();
    return makeWindow(o, icon);
}

}  // namespace fenroot::app
