// UI benchmarks: laying out a HUD-sized canvas and building its draw list happens every frame and
// must not touch the heap once the list has grown; hit testing runs on every press.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace {

// Eight panels of twenty controls (an image and a label each), half of the panels hidden, as the
// game keeps closed panels around.
engine::SceneObject& buildHud(engine::Scene& scene) {
    // The canvas object is the root; every panel hangs from it and every control from a panel, so
    // the returned reference reaches the whole tree, which the scene owns.
    auto& root = scene.createObject("Canvas");
    root.setLayer("UI");
    root.addComponent<engine::Canvas>();
    for (int p = 0; p < 8; ++p) {
        auto& panel = scene.createObject("panel" + std::to_string(p), &root);
        panel.addComponent<engine::RectTransform>().stretch();
        panel.addComponent<engine::CanvasGroup>();
        // Panels 0, 2, 4 and 6 stay active, so 80 of the 160 controls are in active panels.
        panel.setActive(p % 2 == 0);
        for (int i = 0; i < 20; ++i) {
            auto& control = scene.createObject("btn" + std::to_string(i), &panel);
            auto& rt = control.addComponent<engine::RectTransform>();
            rt.setSizeDelta({120, 60});
            // x runs from -300 (i = 0) to 270 (i = 19) and y from -500 (p = 0) to 200 (p = 7). The
            // 30-unit step is smaller than the 120-unit width, so neighbours in a row overlap.
            rt.setAnchoredPosition(
                {-300.0f + 30.0f * static_cast<float>(i), -500.0f + 100.0f * static_cast<float>(p)});
            control.addComponent<engine::Image>();
            control.addComponent<engine::Button>();
            auto& label = scene.createObject("label", &control);
            label.addComponent<engine::RectTransform>().stretch();
            label.addComponent<engine::Text>().text = "Lv " + std::to_string(i);
        }
    }
    return root;
}

}  // namespace

static void BM_UiLayoutAndDrawList(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto& root = buildHud(eng.scene());
    auto& canvas = *root.getComponent<engine::Canvas>();
    engine::UiDrawList list;
    // One full pass before the counter is read lets the list grow to its working size, so that
    // growth is not charged to the measured frames. The loop must keep reusing this same list, or
    // it would start from empty storage again.
    canvas.layout();
    engine::buildUiDrawList(eng.scene(), list);
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        canvas.layout();
        engine::buildUiDrawList(eng.scene(), list);
        benchmark::DoNotOptimize(list.items.data());
    }
    const auto after = fenroot::bench::allocations();
    state.counters["items"] = static_cast<double>(list.items.size());
    // This is an average over all iterations: a single late allocation shows up as a small
    // fraction rather than 0.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(after - before) / state.iterations());
}
BENCHMARK(BM_UiLayoutAndDrawList);

static void BM_UiRaycast(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    buildHud(eng.scene());
    float x = 0;
    // Reading the counter here leaves out the cost of building the HUD. No raycast runs earlier,
    // so whatever the first one allocates is part of the average.
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        // The point sweeps right along y = 640 in steps of 7: 7, 14 and so on up to 707, then back
        // to 0. That makes a cycle of 102 positions, so the result does not rest on one spot.
        x = x > 700 ? 0 : x + 7;
        benchmark::DoNotOptimize(eng.eventSystem().raycast({x, 640}));
    }
    const auto after = fenroot::bench::allocations();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(after - before) / state.iterations());
}
BENCHMARK(BM_UiRaycast);
