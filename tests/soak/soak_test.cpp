// The soak: ten minutes of game time of the bot playing (matches, revives, settlements, home and
// again) under AddressSanitizer, with the process's resident memory sampled every ten seconds of
// game time after a warm-up. Memory must stay flat: the slope of a straight line through the samples
// stays under a bound. The same check is run with a leak put in on purpose, and must catch it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/bot.h"
#include "engine/core/component.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

constexpr double kWarmUp = 120;      // seconds of game time before the first sample
constexpr double kSampleEvery = 10;  // seconds of game time
// A flat run stays under this slope: under the sanitizer its allocator and shadow memory still creep
// by some 400 KiB a minute; a leak of 300 bytes a frame (60 frames a second) passes the bound.
constexpr double kFlatKibPerMinute = 1024;

long residentKib() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Least squares through (minute, KiB).
double slope(const std::vector<std::pair<double, double>>& samples) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(samples.size());
    for (const auto& [x, y] : samples) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// A leak on purpose: a few KiB a frame, written so the pages are really used, kept reachable so the
// leak checker at exit has nothing to say.
std::vector<std::unique_ptr<char[]>> g_leaked;
struct Leak : engine::Component {
    void update() override {
        g_leaked.emplace_back(new char[4096]);
        std::memset(g_leaked.back().get(), 1, 4096);
    }
    std::string_view typeName() const override { return "Leak"; }
};

struct Soak {
    double kibPerMinute = 0;
    long first = 0, last = 0;
    int matches = 0;
};

Soak play(double seconds, bool leak) {
    GameHarness h(HarnessOptions::seeded(1));
    app::BotConfig config;
    config.seed = 1;
    app::Bot& bot = app::Bot::attach(h.engine(), config);
    if (leak) h.engine().scene().createObject("Leak").addComponent<Leak>();
    std::vector<std::pair<double, double>> samples;
    h.advance(kWarmUp);
    for (double t = kWarmUp; t < seconds; t += kSampleEvery) {
        samples.emplace_back(t / 60.0, static_cast<double>(residentKib()));
        h.advance(kSampleEvery);
    }
    Soak s;
    s.kibPerMinute = slope(samples);
    s.first = static_cast<long>(samples.front().second);
    s.last = static_cast<long>(samples.back().second);
    s.matches = bot.stats().matches;
    g_leaked.clear();
    return s;
}

TEST(Soak, TenMinutesOfBotPlayKeepMemoryFlat) {
    const Soak s = play(600, false);
    std::printf(
        "soak: %d matches, resident %ld -> %ld KiB after warm-up, slope %.1f KiB per minute of game time\n",
        s.matches, s.first, s.last, s.kibPerMinute);
    EXPECT_GE(s.matches, 2) << "the bot went round the screens";
    EXPECT_LT(s.kibPerMinute, kFlatKibPerMinute);
}

TEST(Soak, TheCheckCatchesALeak) {
    const Soak s = play(300, true);
    std::printf("soak with a leak: resident %ld -> %ld KiB, slope %.1f KiB per minute of game time\n",
                s.first, s.last, s.kibPerMinute);
    EXPECT_GE(s.kibPerMinute, kFlatKibPerMinute) << "a leak of 4 KiB a frame must fail the check";
}

}  // namespace
}  // namespace fenroot::test
