#pragma once
// The program's own performance report (`fenroot --bench`): a headless session played by the bot,
// measured frame by frame, printed as "key: value" lines, one figure a line, keys and units fixed,
// so that scripts can read it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/bot.h"

namespace engine {
class Engine;
}

namespace fenroot::app {

struct BenchReport {
    long long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    /// A frame's game and engine work (the bot's thinking taken off), microseconds.
    double frameMeanUs = 0, frameP99Us = 0, frameMaxUs = 0;
    double botMeanUs = 0;
    /// Heap allocations per frame in play: every frame after the one in which the first match
    /// began (the start-up and the home screen before it are not play).
    double allocsPerFrame = 0;
    long long steadyFrames = 0;
    long long allocatingFrames = 0;  // of the steady frames, those that allocated at all
    /// The longest frames, longest first, so that a hitch can be found again.
    struct Frame {
        long long number = -1;  // counted from 0, the session's first frame
        double at = 0;          // unscaled seconds since the session began, at its start
        double us = -1;         // -1: none yet
    };
    std::array<Frame, 3> longest{};
    long peakRssKib = -1;  // VmHWM; -1 when it cannot be read
    /// From the program's start (its static initialisation) to the end of its first frame.
    double firstFrameMs = 0;
    BotStats bot;

    double realTimeFactor() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
    void print(std::FILE* out) const;
};

/// Mean and 99th percentile of `samples` (microseconds); reorders them.
void summarise(std::vector<float>& samples, double& mean, double& p99, double& max);

/// The process's peak resident set from /proc/self/status (VmHWM), KiB; -1 when unreadable.
long peakRssKib();

/// Plays `seconds` of headless game time with the bot on the engine's start scene and measures it.
BenchReport runBench(engine::Engine& engine, std::uint64_t seed, double seconds);

}  // namespace fenroot::app
