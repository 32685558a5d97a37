// Routine benchmarks: starting and finishing the short routines the battle starts every frame must
// not touch the heap once the frame pool is warm.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/tasks/scheduler.h"

namespace {
engine::Routine shortRoutine(int& sink) {
    ++sink;
    co_await engine::nextFrame();
    ++sink;
}
}  // namespace

static void BM_RoutineStartAndFinish(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    int sink = 0;
    // Warm the pool and the scheduler's tables.
    for (int i = 0; i < 64; ++i) eng.scheduler().start(shortRoutine(sink));
    eng.runFrames(2);
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        eng.scheduler().start(shortRoutine(sink));
        eng.frame();
    }
    const auto after = fenroot::bench::allocations();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(after - before) / state.iterations());
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_RoutineStartAndFinish);
