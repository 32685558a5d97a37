#pragma once
// The one place that knows which backends this build has: the headless backend, and the window
// (the SDL backend), which lives in the window module the program opens only when a window is
// wanted (engine/backends/window_module.h); the offscreen renderer that draws pictures of the game;
// and where the user's data folder is. Everything else talks to engine::Backend alone.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Backend;
}

namespace fenroot::app {

struct Options;

/// A backend, or why there is none.
struct BackendChoice {
    std::unique_ptr<engine::Backend> backend;
    /// With no backend: one line saying why (empty when the window system's refusal was logged)...
    std::string problem;
    /// ...and the program's exit code: 2 when the window module cannot be had, 1 when the window
    /// system gave no window.
    int exitCode = 0;
};

/// The headless backend for --headless, else the window, with `icon` (a PNG) as its icon.
BackendChoice makeBackend(const Options& options, const std::filesystem::path& icon);

/// A renderer for pictures of the game: a 720x1280 screen, a fixed 1/60 s step, no pacing, no
/// sound.
BackendChoice makePictureBackend(const char* title, const std::filesystem::path& icon = {});

/// The window module's file for the program at `program`: PROGRAM_DIR/../lib/fenroot/ (an install)
/// when it is there, else the program's own folder (a build tree). Nothing else is ever looked at.
std::filesystem::path windowModuleFile(const std::filesystem::path& program);

/// "SDL 2.26.5", the window library of the window module; "no window" when it cannot be had.
std::string windowLibraryVersion();

/// The user's data folder, as SDL names it: $XDG_DATA_HOME/Tarnwick/Fenroot, else
/// ~/.local/share/Tarnwick/Fenroot, made (for this user only) when missing; empty when neither
/// XDG_DATA_HOME nor HOME is set.
std::filesystem::path defaultDataDir();

}  // namespace fenroot::app
