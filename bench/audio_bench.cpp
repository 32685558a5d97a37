// Audio benchmarks: what synthesising the game's sounds costs (paid once per clip, on the first
// play through a real device), and that one-shots in steady play leave the heap alone.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_loader.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"

namespace {
// A fresh (unrendered) clip of the asset each time: the store would hand back its cached one.
std::shared_ptr<const engine::AudioClip> freshClip(engine::Engine& eng, const char* path) {
    eng.resources().clear();
    return eng.resources().load<engine::AudioClip>(path);
}
}  // namespace

static void BM_SynthesiseSound(benchmark::State& state, const char* path) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto clip = freshClip(eng, path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(clip->samples().data());
        seconds = clip->length();
    }
    // How many seconds of sound one second of work makes.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_SynthesiseSound, music_BGM3, "audio/music/BGM3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseSound, sfx_eat, "audio/sound/eat")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesiseSound, sfx_billowAttack, "audio/sound/billowAttack")
    ->Unit(benchmark::kMicrosecond);

static void BM_OneShotsInSteadyPlay(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto eat = eng.resources().load<engine::AudioClip>("audio/sound/eat");
    auto level = eng.resources().load<engine::AudioClip>("audio/sound/levelUp");
    // Warm the record ring and the voice lists.
    for (std::size_t i = 0; i < engine::Audio::kRecordLimit + 8; ++i) {
        eng.audio().playClipAtPoint(i % 3 ? eat : level, {});
        eng.frame();
    }
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        eng.audio().playClipAtPoint(eat, {});
        eng.audio().playClipAtPoint(level, {});
        eng.frame();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) / state.iterations());
}
BENCHMARK(BM_OneShotsInSteadyPlay);
