// The window module's entry point: what the program finds in fenroot-window.so once it has opened
// it (engine/backends/window_module.h).
#include <SDL.h>

#include <string>

#include "engine/backends/sdl/sdl_backend.h"
#include "engine/backends/window_module.h"

namespace {

std::string libraryVersion() {
    SDL_version v;
    SDL_GetVersion(&v);
    return "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

std::unique_ptr<engine::Backend> openWindow(const engine::WindowRequest& request) {
    return engine::sdl::SdlBackend::create(request);
}

constexpr engine::WindowModuleTable kTable{engine::kWindowModuleInterface, FENROOT_VERSION, &libraryVersion,
                                           &openWindow};

}  // namespace

extern "C" __attribute__((visibility("default"))) const engine::WindowModuleTable* fenroot_window_module() {
    return &kTable;
}
