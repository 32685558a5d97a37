#pragma once
// The one place that knows which backends this build has (the SDL window is optional at build time):
// the program's backend for its options, the offscreen renderer that draws pictures of the game, and
// where the user's data folder is. Everything else talks to engine::Backend alone.
#include <filesystem>
#include <memory>

namespace engine {
class Backend;
}

namespace fenroot::app {

struct Options;

/// The headless backend for --headless, else the window, with `icon` (a PNG) as its icon; null
/// (logged) when no window can be had.
std::unique_ptr<engine::Backend> makeBackend(const Options& options, const std::filesystem::path& icon);

/// A renderer for pictures of the game: a 720x1280 screen, a fixed 1/60 s step, no pacing, no
/// sound. Null (logged) when this build has no renderer or SDL gives none.
std::unique_ptr<engine::Backend> makePictureBackend(const char* title,
                                                    const std::filesystem::path& icon = {});

/// The user's data folder: SDL's per-user folder where SDL is built in, else the XDG one; empty
/// when neither can be had.
std::filesystem::path defaultDataDir();

}  // namespace fenroot::app
