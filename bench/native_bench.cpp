// The desktop stand-in for the phone's ad service, as play uses it: a prop's offer (its toast and a
// rewarded video answered on the stand-in's answer thread, the answer's work run by the main-thread
// queue), and the overlay it draws over every windowed frame (the banner, toasts, a video showing).
// Each reports allocs per iteration, counted after a few iterations have made their room: in play
// both happen in frames that must not allocate.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/native/desktop_native.h"
#include "engine/tasks/main_thread.h"
#include "game/platform/AndroidHandle.h"

namespace {
constexpr int kWarmUp = 8;
}

static void BM_PropOfferWithRewardedVideo(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    engine::ScopedNativeComponent native(
        std::make_shared<engine::DesktopNative>(engine::DesktopNativeConfig::forRun(false)));
    engine::MainThreadQueue* queue = &eng.mainThread();
    int rewarded = 0;
    int* counter = &rewarded;
    auto offer = [&] {
        AndroidHandle::ShowToast("看完视频：获得一个黑洞");
        AndroidHandle::ShowVideoAD([queue, counter] { queue->post([counter] { ++*counter; }); },
                                   [](std::int32_t) {});
        queue->drain();
    };
    for (int i = 0; i < kWarmUp; ++i) offer();
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) offer();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) / state.iterations());
    if (rewarded != kWarmUp + static_cast<int>(state.iterations()))
        state.SkipWithError("a video went unanswered");
}
BENCHMARK(BM_PropOfferWithRewardedVideo);

static void BM_NativeOverlayWithVideoAndToasts(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    engine::DesktopNativeConfig config;  // interactive: the video is drawn over the game
    config.videoSeconds = 1e9;
    config.toastSeconds = 1e9;
    auto stand = std::make_shared<engine::DesktopNative>(config);
    engine::ScopedNativeComponent native(stand);
    AndroidHandle::ShowBannerAd();
    AndroidHandle::ShowToast("Watch to get a black hole");  // becomes the video's caption
    AndroidHandle::ShowVideoAD([] {}, [](std::int32_t) {});
    AndroidHandle::ShowToast("Watch the entire video to receive the reward...");
    AndroidHandle::ShowToast("Incentive video pull failure...");
    const engine::ScreenInfo screen = eng.screen();
    engine::OverlayDrawList overlay;
    for (int i = 0; i < kWarmUp; ++i) engine::buildNativeOverlay(screen, overlay);
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        engine::buildNativeOverlay(screen, overlay);
        benchmark::DoNotOptimize(overlay.items.data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) / state.iterations());
    state.counters["items"] = static_cast<double>(overlay.items.size());
    stand->pressClose();
}
BENCHMARK(BM_NativeOverlayWithVideoAndToasts);
