#pragma once
// Where the game's assets are. In order: the folder named on the command line (--assets), the one in
// the FENROOT_ASSETS environment variable, the data folder installed beside the program
// (PREFIX/share/games/fenroot for PREFIX/games/fenroot or PREFIX/bin/fenroot), and in a build tree the
// checkout's assets/, which the build links beside the program as "source-assets". Every place is
// found from the program's own location, so an installed tree keeps working when it is moved.
#include <filesystem>
#include <optional>
#include <string>

namespace fenroot::app {

/// The data folder's place under the install prefix (also where the install rules put it).
inline constexpr const char* kInstalledDataDir = "share/games/fenroot";
/// The environment variable that names the assets folder when --assets does not.
inline constexpr const char* kAssetsVariable = "FENROOT_ASSETS";

struct AssetSearch {
    std::optional<std::filesystem::path> folder;  // the folder found
    std::string problem;  // when none: one line saying where it looked and how to point it there
};

/// A folder holds the game's assets when its start scene is there.
bool holdsAssets(const std::filesystem::path& folder);

/// Finds the assets: `option` is --assets (empty: not given), `variable` the environment's value
/// (null: not set), `program` the running program's file.
AssetSearch findAssets(const std::string& option, const char* variable, const std::filesystem::path& program);

/// The picture the window shows as its icon (the launcher's icon, from the same drawing).
inline std::filesystem::path windowIconFile(const std::filesystem::path& assets) {
    return assets / "icon/fenroot-128.png";
}

/// The running program's own file (/proc/self/exe), else argv[0] as given.
std::filesystem::path programFile(const char* argv0);

}  // namespace fenroot::app
