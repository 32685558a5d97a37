#pragma once
// Checks of command-line values, shared by the program's options and --render-panel. Each returns an
// empty text when the value is good, else what is wrong with it, for a one-line error. Numbers are
// read strictly: digits (and for seconds a decimal point or exponent) only, finite, inside the range.
#include <cstdint>
#include <string>
#include <string_view>

namespace fenroot::app {

/// Longest --seconds: a day of game time.
inline constexpr double kMaxSeconds = 86400.0;
/// Most --frames: a day at 60 frames a second.
inline constexpr long long kMaxFrames = 5184000;

/// Seconds: a finite number above 0 and at most kMaxSeconds.
std::string readSeconds(std::string_view text, double& out);
/// A whole number from `lo` to `hi`, digits only.
std::string readWhole(std::string_view text, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out);

/// A folder the program can keep its settings and saves in: created if missing; a folder (not a
/// file or device) that can be written; a path short enough for the system.
std::string dataFolderProblem(const std::string& path);
/// A file the program can write at the end of a run: its folder exists and can be written, and the
/// file, if it is there, is a regular file that can be written. Checked before anything is drawn.
std::string outputFileProblem(const std::string& path);
/// A regular file of at most `limit` bytes that can be read (not a FIFO, device or folder).
std::string inputFileProblem(const std::string& path, std::uint64_t limit);
/// An assets folder: it holds the start scene.
std::string assetsFolderProblem(const std::string& path);

}  // namespace fenroot::app
