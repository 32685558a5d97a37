#pragma once
// The window module: the SDL backend built as a shared object of its own (fenroot-window.so), so a
// program that never opens a window never maps SDL, its mixer and the libraries they pull in (sound
// servers, X11, Wayland, font and image codecs). The program opens it only when a window is wanted,
// from one fixed file found from the program's own location (see WindowModule::open), and keeps it
// for the rest of the process.
//
// The module is built with the program, from the same tree: it takes the engine's code from the
// program that loads it, so both must come from the same build. It hands the program one table
// (WindowModuleTable) through one C entry point, and the table's interface number is checked.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/window_request.h"

namespace engine {

class Backend;

/// Raised whenever the table's layout or meaning changes.
inline constexpr int kWindowModuleInterface = 1;
/// The module's one exported symbol: `const WindowModuleTable* fenroot_window_module()`.
inline constexpr const char* kWindowModuleEntry = "fenroot_window_module";
/// The module's file name, in the program's folder (a build tree) or PREFIX/lib/fenroot (an install).
inline constexpr const char* kWindowModuleFile = "fenroot-window.so";

struct WindowModuleTable {
    int interface;        // kWindowModuleInterface of the build that made the module
    const char* version;  // the game's version the module was built as
    /// "SDL 2.26.5": the window library the module runs on.
    std::string (*libraryVersion)();
    /// Opens a window; null (logged) when none can be had.
    std::unique_ptr<Backend> (*openWindow)(const WindowRequest& request);
};

/// A loaded module. Never unloaded: what it made may live until the process ends.
class WindowModule {
  public:
    struct Opened;
    /// Loads the module from `file`, an absolute path (nothing is searched). A file that is not
    /// there, is not a regular file, can be written by anyone (or sits in a folder that can), lacks
    /// the entry point or comes from another version of the game is refused, with the reason.
    static Opened open(const std::filesystem::path& file);

    std::string libraryVersion() const { return table_->libraryVersion(); }
    /// Null (logged by the module) when no window can be had.
    std::unique_ptr<Backend> openWindow(const WindowRequest& request) const;

  private:
    explicit WindowModule(const WindowModuleTable* table) : table_(table) {}
    const WindowModuleTable* table_;
};

struct WindowModule::Opened {
    std::optional<WindowModule> module;  // empty when it could not be loaded
    std::string problem;                 // then: one line naming the file and why
};

}  // namespace engine
