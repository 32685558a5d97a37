/*
 * Turns raw option values into either a usable result or a phrase saying what is wrong. The number
 * readers write their output only on success. The path checks ask the file system in a fixed
 * order, from shape to kind to permission, so the message names the first cause found. They return
 * phrases rather than throw, and the caller puts the option's name in front.
 */
#include "app/option_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/files.h"

namespace fenroot::app {

namespace fs = std::filesystem;

namespace {
// A path of 200 bytes comes out as its first 120 in quotes, followed by " (200 characters)".
std::string shown(std::string_view text) {
    // A value is quoted as given (a path in full), but never at length.
    constexpr std::size_t kShown = 120;
    std::string out = "'" + std::string(text.substr(0, kShown)) + "'";
    if (text.size() > kShown) out += " (" + std::to_string(text.size()) + " characters)";
    return out;
}

// An empty text is refused here, and so are signs, spaces and a decimal point.
bool digitsOnly(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The two limits are compared differently on purpose: PATH_MAX counts the closing null byte, so a
// path of exactly that size is already too long, while NAME_MAX does not count it.
std::string tooLong(const std::string& path) {
    if (path.size() >= PATH_MAX) return "is longer than the system allows (" + std::to_string(PATH_MAX) + ")";
    for (const auto& part : fs::path(path))
        if (part.native().size() > NAME_MAX)
            return "has a name longer than the system allows (" + std::to_string(NAME_MAX) + ")";
    return {};
}
}  // namespace

std::string readSeconds(std::string_view text, double& out) {
    const std::string expected = "expects seconds above 0 and at most 86400 (a day), got " + shown(text);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test refuses trailing text such as "5s", while "1e3" reads as 1000. from_chars also
    // accepts "inf" and "nan", and a NaN would pass both range comparisons, so isfinite has to
    // stay.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0 ||
        v > kMaxSeconds)
        return expected;
    out = v;
    return {};
}

std::string readWhole(std::string_view text, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
    const std::string expected =
        "expects a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + shown(text);
    std::uint64_t v = 0;
    if (!digitsOnly(text)) return expected;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number too big for 64 bits sets ec, so 18446744073709551616 is refused even when `hi` is
    // the largest value there is.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return expected;
    out = v;
    return {};
}

std::string dataFolderProblem(const std::string& path) {
    if (path.empty()) return "expects a folder, got an empty path";
    if (std::string why = tooLong(path); !why.empty()) return shown(path) + " " + why;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_directory(st)) return shown(path) + " is not a folder";
    if (!fs::exists(st)) {
        // The check has an effect: a folder that is not there is made, parents included, so the
        // write test below has something to look at.
        fs::create_directories(path, ec);
        if (ec) return shown(path) + " cannot be made (" + ec.message() + ")";
    }
    // Adding entries to a folder takes search permission as well as write permission, hence both
    // flags.
    if (::access(path.c_str(), W_OK | X_OK) != 0)
        return shown(path) + " cannot be written (" + std::strerror(errno) + ")";
    return {};
}

std::string outputFileProblem(const std::string& path) {
    if (path.empty()) return "expects a file to write, got an empty path";
    if (std::string why = tooLong(path); !why.empty()) return shown(path) + " " + why;
    std::error_code ec;
    const fs::path file(path);
    const fs::file_status st = fs::status(file, ec);
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) return shown(path) + " is not a regular file";
        if (::access(path.c_str(), W_OK) != 0)
            return shown(path) + " cannot be written (" + std::strerror(errno) + ")";
        return {};
    }
    // A bare name such as "shot.png" has no parent path, so the current folder is the one tested.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return shown(path) + ": its folder does not exist";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return shown(path) + ": its folder cannot be written (" + std::strerror(errno) + ")";
    return {};
}

// stat follows symbolic links, so a link to a regular file passes. The kind is tested before the
// size, which means little for a device or FIFO, and a file of exactly `limit` bytes is accepted.
std::string inputFileProblem(const std::string& path, std::uint64_t limit) {
    struct stat st {};
    if (path.empty()) return "expects a file, got an empty path";
    if (::stat(path.c_str(), &st) != 0) return shown(path) + ": " + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return shown(path) + " is not a regular file";
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        return shown(path) + " is " + engine::files::byteSize(static_cast<std::uint64_t>(st.st_size)) +
               ", more than the " + engine::files::byteSize(limit) + " allowed";
    if (::access(path.c_str(), R_OK) != 0) return shown(path) + " cannot be read (" + std::strerror(errno) + ")";
    return {};
}

std::string assetsFolderProblem(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return shown(path) + " is not a folder";
    if (!fs::is_regular_file(fs::path(path) / "scenes/Start.json", ec))
        return shown(path) + " holds no game assets (no scenes/Start.json)";
    return {};
}

}  // namespace fenroot::app
