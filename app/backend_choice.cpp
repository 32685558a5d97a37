#include "app/backend_choice.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "app/options.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/window_module.h"
#include "engine/core/backend.h"
#include "engine/core/design_screen.h"

namespace fenroot::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeadlessHint = "; --headless runs without a window";

/// Where the install rules put the module: PREFIX/lib/fenroot beside PREFIX/games (or bin).
fs::path installedModule(const fs::path& program) {
    return (program.parent_path() / ".." / "lib/fenroot" / engine::kWindowModuleFile).lexically_normal();
}

/// The window module for this program, or why there is none. Found only from the program's own
/// file as the kernel names it (never argv[0], the working folder or the environment), so nobody
/// but whoever could replace the program can choose the code it loads.
engine::WindowModule::Opened lookUpWindowModule() {
#ifdef FENROOT_HAVE_SDL
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !program.is_absolute())
        return {std::nullopt, "the program's own file cannot be found (/proc/self/exe: " +
                                  (ec ? ec.message() : std::string("not a full path")) +
                                  "), so its window module cannot be either"};
    const fs::path file = windowModuleFile(program);
    if (!fs::exists(fs::symlink_status(file, ec)))
        return {std::nullopt, "no window module: neither " + installedModule(program).string() + " nor " +
                                  file.string() + " is there"};
    return engine::WindowModule::open(file);
#else
    return {std::nullopt, "this build has no window (it was built without SDL)"};
#endif
}

BackendChoice openWindow(const engine::WindowRequest& request) {
    BackendChoice r;
    const engine::WindowModule::Opened lookup = lookUpWindowModule();
    if (!lookup.module) {
        r.problem = lookup.problem + kHeadlessHint;
        r.exitCode = 2;
        return r;
    }
    r.backend = lookup.module->openWindow(request);
    if (!r.backend) r.exitCode = 1;
    return r;
}

}  // namespace

fs::path windowModuleFile(const fs::path& program) {
    fs::path installed = installedModule(program);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(installed, ec))) return installed;
    return program.parent_path() / engine::kWindowModuleFile;
}

std::string windowLibraryVersion() {
    const engine::WindowModule::Opened lookup = lookUpWindowModule();
    return lookup.module ? lookup.module->libraryVersion() : std::string("no window");
}

BackendChoice makeBackend(const Options& o, const fs::path& icon) {
    if (o.headless) return {std::make_unique<engine::HeadlessBackend>(), {}, 0};
    engine::WindowRequest request;
    request.width = o.windowWidth;
    request.height = o.windowHeight;
    request.fullscreen = o.fullscreen;
    request.runInBackground = o.runInBackground;
    request.icon = icon.string();
    return openWindow(request);
}

BackendChoice makePictureBackend(const char* title, const fs::path& icon) {
    engine::WindowRequest request;
    request.width = engine::designWidth;
    request.height = engine::designHeight;
    request.fixedStep = 1.0 / 60.0;
    request.vsync = false;
    request.audio = false;
    request.title = title;
    request.icon = icon.string();
    return openWindow(request);
}

fs::path defaultDataDir() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local/share";
    else
        return {};
    fs::path dir = base / "Tarnwick/Fenroot";
    // Made folder by folder for this user alone, as SDL makes its per-user folder; one that cannot
    // be made is reported by the data folder's own check.
    fs::path made;
    for (const fs::path& part : dir) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
    return dir;
}

}  // namespace fenroot::app
