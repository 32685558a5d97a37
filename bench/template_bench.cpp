// Template benchmarks: instancing a parsed tree (the pool and the panels do it at run time) and a
// cached store lookup (the game asks the store for the same paths over and over).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "engine/assets/template.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace {

struct BenchMover : engine::Component {
    float speed = 0;
    glm::vec3 offset{0.0f};
    engine::Ref<engine::SceneObject> target;
    static void describe(engine::PropertySheet<BenchMover>& s) {
        s.field("speed", &BenchMover::speed)
            .field("offset", &BenchMover::offset)
            .field("target", &BenchMover::target);
    }
};

// A monster-sized tree: a root with a body of eight parts, each with a component and a ref.
std::string monsterJson() {
    std::string parts;
    for (int i = 0; i < 8; ++i) {
        if (i) parts += ",";
        parts +=
            R"({"name": "p)" + std::to_string(i) +
            R"(", "position": [0, 1, 0], "components": [{"type": "BenchMover", "speed": 2, "offset": [1, 2, 3], "target": ""}]})";
    }
    return R"({"name": "Monster", "layer": "Battle", "components": [{"type": "BenchMover", "target": "Body/p3"}],
               "children": [{"name": "Body", "children": [)" +
           parts + "]}]}";
}

}  // namespace

static void BM_InstantiateTemplate(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    engine::components().add<BenchMover>("BenchMover");
    auto prefab = engine::Template::parse(monsterJson(), "bench/Monster.json", &eng.resources());
    if (!prefab) {
        state.SkipWithError("template did not parse");
        return;
    }
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        engine::SceneObject* root = engine::instantiate(*prefab, nullptr);
        benchmark::DoNotOptimize(root);
        eng.scene().destroy(*root);
        eng.scene().flushDestroyed();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) / state.iterations());
}
BENCHMARK(BM_InstantiateTemplate);

static void BM_CachedTemplateLookup(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    const std::string path = "no/such/template";
    eng.resources().load<engine::Template>(path);
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) benchmark::DoNotOptimize(eng.resources().load<engine::Template>(path));
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) / state.iterations());
}
BENCHMARK(BM_CachedTemplateLookup);
