/*
 * Drives the engine frame by frame with the bot attached, until the asked game time has passed or
 * the engine stops. Around each frame it reads the clock, the allocation counter and the bot's own
 * thinking time, and keeps the differences. The samples are boiled down after the loop, so that
 * work falls outside both the measured frames and the wall time. Printing is a separate step that
 * works from the finished report.
 */
#include "app/bench_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numeric>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/platform/time.h"

namespace fenroot::app {

namespace {
using Clock = std::chrono::steady_clock;

// Taken while the program starts, before main: the origin of the time to the first frame.
const Clock::time_point g_programStart = Clock::now();

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}
}  // namespace

void summarise(std::vector<float>& samples, double& mean, double& p99, double& max) {
    mean = p99 = max = 0;
    if (samples.empty()) return;
    mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    // Nearest rank, as an index from 0: 150 samples give ceil(148.5) - 1 = 148, and a single
    // sample gives 0.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(samples.size()))) - 1;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
    p99 = samples[rank];
    // nth_element leaves nothing smaller than the percentile after it, so the maximum must be in
    // this tail.
    max = *std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(rank), samples.end());
}

namespace {
// Keeps the array sorted, longest first: the new frame replaces the last entry and moves up. With
// 9, 7 and 4 held, an 8 gives 9, 7, 8 and then 9, 8, 7. A frame that only equals the last entry is
// dropped, so the earlier one stays.
void noteLongest(std::array<BenchReport::Frame, 3>& longest, BenchReport::Frame f) {
    if (f.us <= longest.back().us) return;
    longest.back() = f;
    for (std::size_t i = longest.size() - 1; i > 0 && longest[i].us > longest[i - 1].us; --i)
        std::swap(longest[i], longest[i - 1]);
}
}  // namespace

long peakRssKib() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kib;
}

BenchReport runBench(engine::Engine& engine, std::uint64_t seed, double seconds) {
    BotConfig config;
    config.seed = seed;
    Bot& bot = Bot::attach(engine, config);
    const engine::Ref<Bot> botRef(&bot);

    BenchReport r;
    std::vector<float> costs;
    std::vector<float> botCosts;
    // Room for 60 frames a second and some to spare: 60 seconds reserve 3844 samples. Growing the
    // vectors would not count against a frame, but it would show in the wall time.
    costs.reserve(static_cast<std::size_t>(seconds * 60.0 * 1.05) + 64);
    botCosts.reserve(costs.capacity());
    const double startTime = engine.time().unscaledTime;
    // The small allowance keeps rounding in the summed frame times from adding one more frame at
    // the end.
    const double end = startTime + seconds - 1e-9;
    bool playing = false;  // the first match has begun
    std::size_t steadyAllocations = 0;

    const Clock::time_point began = Clock::now();
    while (engine.time().unscaledTime < end) {
        const long long thought = bot.thinkingNanos();
        const double at = engine.time().unscaledTime - startTime;
        const std::size_t allocs = fenroot::bench::allocations();
        const Clock::time_point t0 = Clock::now();
        const bool more = engine.frame();
        const Clock::time_point t1 = Clock::now();
        const std::size_t made = fenroot::bench::allocations() - allocs;
        const double botUs = botRef ? static_cast<double>(bot.thinkingNanos() - thought) / 1000.0 : 0.0;
        if (r.frames == 0)
            r.firstFrameMs = std::chrono::duration<double, std::milli>(t1 - g_programStart).count();
        // The bot thinks inside the frame, so its share is taken off here. The floor of 0 also
        // keeps a sample above the -1 that marks an empty entry among the longest.
        const double us = std::max(microseconds(t1 - t0) - botUs, 0.0);
        noteLongest(r.longest, {r.frames, at, us});
        ++r.frames;
        costs.push_back(static_cast<float>(us));
        botCosts.push_back(static_cast<float>(botUs));
        if (playing) {
            ++r.steadyFrames;
            steadyAllocations += made;
            r.allocatingFrames += made > 0;
        }
        // The bot counts a match in the frame it begins; play is every frame after that one.
        playing = playing || (botRef && bot.stats().matches > 0);
        if (!more) break;
    }
    // Unlike the frame figures, this includes the bot's thinking and the loop's own bookkeeping,
    // and so does the realtime factor.
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    r.gameSeconds = engine.time().unscaledTime - startTime;
    // summarise loses the order of the samples, which is why the longest frames were noted with
    // their numbers during the loop.
    summarise(costs, r.frameMeanUs, r.frameP99Us, r.frameMaxUs);
    double botP99 = 0, botMax = 0;
    summarise(botCosts, r.botMeanUs, botP99, botMax);
    r.allocsPerFrame =
        r.steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(r.steadyFrames) : 0;
    r.peakRssKib = peakRssKib();
    if (botRef) r.bot = bot.stats();
    return r;
}

void BenchReport::print(std::FILE* out) const {
    std::fprintf(out, "fenroot bench\n");
    std::fprintf(out, "frames: %lld\n", frames);
    std::fprintf(out, "game_seconds: %.3f\n", gameSeconds);
    std::fprintf(out, "wall_seconds: %.3f\n", wallSeconds);
    std::fprintf(out, "realtime_factor: %.1f\n", realTimeFactor());
    std::fprintf(out, "frame_us_mean: %.2f\n", frameMeanUs);
    std::fprintf(out, "frame_us_p99: %.2f\n", frameP99Us);
    std::fprintf(out, "frame_us_max: %.2f\n", frameMaxUs);
    std::fprintf(out, "bot_us_mean: %.2f\n", botMeanUs);
    std::fprintf(out, "allocs_per_frame: %.3f\n", allocsPerFrame);
    std::fprintf(out, "steady_frames: %lld\n", steadyFrames);
    std::fprintf(out, "allocating_frames: %lld\n", allocatingFrames);
    std::fprintf(out, "peak_rss_kib: %ld\n", peakRssKib);
    std::fprintf(out, "first_frame_ms: %.2f\n", firstFrameMs);
    // Entries still at number -1 are left out, so a run of two frames prints two of these lines.
    for (std::size_t i = 0; i < longest.size(); ++i)
        if (longest[i].number >= 0)
            std::fprintf(out, "longest_frame_%zu: %.2f us, frame %lld, at %.3f s\n", i + 1, longest[i].us,
                         longest[i].number, longest[i].at);
    std::fprintf(out, "bot_matches: %d\n", bot.matches);
    std::fprintf(out, "bot_eats: %d\n", bot.eats);
    std::fprintf(out, "bot_weight: %lld\n", bot.weight);
    std::fprintf(out, "bot_best_level: %d\n", bot.bestLevel);
    std::fprintf(out, "bot_deaths: %d\n", bot.deaths);
    std::fprintf(out, "bot_revives: %d\n", bot.revives);
    std::fprintf(out, "bot_settlements: %d\n", bot.settlements);
    std::fflush(out);
}

}  // namespace fenroot::app
