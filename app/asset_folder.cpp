/*
 * Settles on one assets folder, or on one line saying why there is none. A folder named by the
 * caller is final: if it fails the check, the search stops with that problem instead of falling
 * back. Only an unnamed search tries the two places derived from the program's path.
 */
#include "app/asset_folder.h"

#include <system_error>

#include "app/option_checks.h"

namespace fenroot::app {

namespace fs = std::filesystem;

bool holdsAssets(const fs::path& folder) {
    return assetsFolderProblem(folder.string()).empty();
}

fs::path programFile(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe;
    return fs::absolute(argv0 ? argv0 : "fenroot", ec);
}

AssetSearch findAssets(const std::string& option, const char* variable, const fs::path& program) {
    AssetSearch r;
    auto named = [&r](const fs::path& folder, const std::string& by) {
        if (const std::string problem = assetsFolderProblem(folder.string()); problem.empty())
            r.folder = folder;
        else
            r.problem = by + ": " + problem + "; name the folder that holds scenes/, prefabs/ and audio/";
        return r;
    };
    if (!option.empty()) return named(option, "--assets");
    // A variable that is set but empty counts as not set.
    if (variable && *variable) return named(variable, kAssetsVariable);

    const fs::path dir = program.parent_path();
    // The path is tidied as text, with no look at the disk: /usr/games gives
    // /usr/share/games/fenroot.
    const fs::path installed = (dir / ".." / kInstalledDataDir).lexically_normal();
    const fs::path buildTree = dir / "source-assets";
    for (const fs::path& place : {installed, buildTree})
        if (holdsAssets(place)) {
            r.folder = place;
            return r;
        }
    r.problem = "no game assets found (looked in " + installed.string() + " and " + buildTree.string() +
                "); install the game's data there, or name its folder with --assets DIR or " +
                kAssetsVariable + "=DIR";
    return r;
}

}  // namespace fenroot::app
