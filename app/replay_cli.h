#pragma once
// Record and replay from the command line:
//   --record FILE       writes the whole run to FILE when the program ends
//   --replay FILE       plays FILE back (in the window, or --headless as fast as it goes) and ends
//                       with its state digest; a file of another format, program or assets is
//                       refused (exit 2) unless --replay-anyway
//   --replay-shots DIR  during a replay, writes the screenshots the recorded run took, by name
// Without --record, a run with a data folder keeps a replay of itself for bug reports: written when
// a match is settled (the run from its start to that settlement) and when the program stops on an
// error, in the data folder's replays/, the last few kept.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/replay/replay_format.h"

namespace CLI {
class App;
}
namespace engine {
class Engine;
class NativeComponent;
namespace replay {
class Recorder;
class Player;
}  // namespace replay
}  // namespace engine

namespace fenroot::app {

struct ReplayCli {
    std::string record;
    std::string replay;
    bool anyway = false;
    std::string shots;
};

void addReplayOptions(CLI::App& cli, ReplayCli& out);

/// A digest of every file under `root` (names and contents): which assets a replay was made with.
std::uint64_t assetsDigest(const std::filesystem::path& root);

/// Reads and checks the replay to play. Nothing (the one-line reason printed, exit code 2) when it
/// is refused.
std::optional<engine::replay::Replay> loadReplay(const ReplayCli& options,
                                                 const std::filesystem::path& assetsRoot);

/// What a run records or replays, from its start to its end.
class ReplaySession {
  public:
    struct Start {
        engine::replay::Header header;  // filled by the caller but for settings and digest
        std::filesystem::path assetsRoot;
        bool keep = false;  // keep replays in the data folder (no --record, a data folder)
    };
    ReplaySession();
    ~ReplaySession();

    /// Starts recording (before the first frame, after the stored settings were read).
    void record(engine::Engine& engine, Start start, const ReplayCli& options);
    /// Starts playing `replay` (kept by the session).
    void play(engine::Engine& engine, engine::replay::Replay replay);

    /// The native component to install: `inner`, or the journal around it while recording/playing.
    std::shared_ptr<engine::NativeComponent> native(std::shared_ptr<engine::NativeComponent> inner);

    bool playing() const;
    bool finished() const;
    /// A screenshot the run takes (the script's), by file name.
    void screenshotTaken(const std::string& file);
    /// Called with each mark's name during a replay (to write the screenshots).
    void onMark(std::function<void(const std::string&)> handler);

    /// The run is over: writes --record's file and, for a failed run, the kept replay. Returns the
    /// exit status to use (a replay that ends elsewhere than its recording makes 1).
    int finish(engine::Engine& engine, int status, std::uint64_t digest);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fenroot::app
