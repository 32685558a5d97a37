// World benchmarks: the trigger pass over a field of moving colliders (50, 500 and 5000: the cost
// should grow about linearly), draw-list building and animator restarts. Each reports the heap
// allocations per frame once warm, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/world/animator.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "engine/world/draw_list.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/physics.h"
#include "engine/world/rigidbody.h"

namespace {
/// Counts contacts, as the game's contact forwarder listens on every monster.
struct Listener : engine::Component {
    int contacts = 0;
    void onTriggerEnter(engine::Collider&) override { ++contacts; }
};

/// A field of monsters: N unit trigger boxes with bodies, turned to face left or right as the
/// monsters are (so pairs need the exact box test), spread so that each touches about one other at
/// a time, walking on circles so contacts begin and end all the time.
struct Field {
    // The engine has to exist before the body runs, since the objects are created in its scene.
    // Homes and objects are filled in step, so index i means the same monster in both.
    explicit Field(int n) : eng(std::make_unique<engine::HeadlessBackend>()) {
        // The square's area is 4n, which gives each box 4 square units whatever n is: the side is
        // about 14 for 50 boxes and about 141 for 5000. With the density constant, a rise in cost
        // per collider comes from the pass and not from more crowding.
        const float side = 2.0f * std::sqrt(static_cast<float>(n));
        for (int i = 0; i < n; ++i) {
            auto& o = eng.scene().createObject("monster");
            o.setLocalEulerAngles({0, i % 2 ? 135.0f : -135.0f, 0});
            auto& box = o.addComponent<engine::BoxCollider>();
            box.setTrigger(true);
            o.addComponent<engine::Rigidbody>();
            o.addComponent<Listener>();
            // Taking the fractional part of multiples of two constants scatters the homes without
            // a random generator, so every run gets the same field. For i = 1 it gives (0.618,
            // 0.414) and for i = 2 about (0.236, 0.828), each then scaled by the side.
            const float u = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
            const float v = std::fmod(static_cast<float>(i) * 0.414214f, 1.0f);
            homes.push_back({u * side, v * side, 10});
            objects.push_back(&o);
        }
    }
    // Positions are computed from the frame number and not added up, so no error builds over a
    // long run. Each monster circles its home at radius 1, 0.05 radians a frame, or about 126
    // frames a round; adding i to the angle keeps neighbours from moving in step.
    void move(int frame) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const float a = 0.05f * static_cast<float>(frame) + static_cast<float>(i);
            objects[i]->setLocalPosition(homes[i] + glm::vec3(std::cos(a), std::sin(a), 0));
        }
    }
    engine::Engine eng;
    std::vector<glm::vec3> homes;
    // Plain pointers to objects that belong to the scene inside eng. As eng is declared first it
    // is destroyed last, after both vectors.
    std::vector<engine::SceneObject*> objects;
};
}  // namespace

static void BM_TriggerPass(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    int frame = 0;
    // 200 frames at 0.05 radians make 10 radians, more than one full circle, so the warm-up has
    // been through the whole range of positions the measured frames will use.
    for (; frame < 200; ++frame) {  // warm: the pass's arrays reach their working size
        field.move(frame);
        field.eng.physics().step(field.eng.scene());
    }
    const auto before = fenroot::bench::allocations();
    std::size_t exact = 0;
    for (auto _ : state) {
        // The frame number carries on from the warm-up, so the monsters keep walking from where
        // they were and do not jump back to the start.
        field.move(++frame);
        field.eng.physics().step(field.eng.scene());
        exact += field.eng.physics().exactTestsLastStep();
    }
    const auto after = fenroot::bench::allocations();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(after - before) / iterations);
    state.counters["exactTests"] = benchmark::Counter(static_cast<double>(exact) / iterations);
    // Unlike the two averages above, this is the count as it stands after the last step.
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(field.eng.physics().contactCount()));
    // The flags multiply the value by the iterations, divide by the elapsed time and invert the
    // result, which gives seconds per collider. With 500 colliders, 100 iterations and 0.05 s that
    // is 0.05 / 50000, or 1 microsecond. Similar figures for all three sizes mean linear cost.
    state.counters["perCollider"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggerPass)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

static void BM_DrawList(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto& camObj = eng.scene().createObject("Main Camera");
    auto& cam = camObj.addComponent<engine::Camera>();
    // This has to be the same layer name as the objects get below.
    cam.cullingLayer = "Battle";
    cam.size = 9;
    const std::vector<engine::Primitive> model{
        {engine::PrimitiveShape::Capsule, {0, 1, 0}, {}, {1, 1, 1}, {0.4f, 0.2f, 0.6f, 1}},
        {engine::PrimitiveShape::Sphere, {0, 2, 0}, {}, {0.8f, 0.8f, 0.8f}, {0.9f, 0.8f, 0.2f, 1}}};
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = eng.scene().createObject("monster");
        o.setLayer("Battle");
        o.addComponent<engine::MeshRenderer>().setPrimitives(model);
        objects.push_back(&o);
    }
    engine::DrawList list;
    int frame = 0;
    auto move = [&] {
        ++frame;
        // x wraps within -5 to 5 and drifts 0.01 a frame, y stays within -9 to 9 and z takes the
        // whole values 10 to 16. On frame 1 object 10 gets x = 17.01 mod 10 - 5 = 2.01, y = 23 mod
        // 18 - 9 = -4 and z = 13.
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->setLocalPosition(
                {std::fmod(static_cast<float>(i) * 1.7f + 0.01f * static_cast<float>(frame), 10.0f) - 5,
                 std::fmod(static_cast<float>(i) * 2.3f, 18.0f) - 9, 10 + static_cast<float>(i % 7)});
    };
    // One move and build ahead of the counter gives the list its storage, which the loop then
    // reuses.
    move();
    engine::buildDrawList(eng.scene(), cam, list);
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        move();
        engine::buildDrawList(eng.scene(), cam, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["items"] = benchmark::Counter(static_cast<double>(list.items.size()));
}
BENCHMARK(BM_DrawList)->Arg(500)->Unit(benchmark::kMicrosecond);

static void BM_AnimatorRestartEveryFrame(benchmark::State& state) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    auto& node = eng.scene().createObject("comboNode");
    // The name must match the path in the clip's second curve.
    eng.scene().createObject("lianjiBg", &node);
    auto& animator = node.addComponent<engine::Animator>();
    animator.states["comboAnim"] = engine::AnimationClip::parse(R"({"length": 1.5, "curves": [
        {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [0.1, [1.3, 1.3, 1.3]], [0.2, [1, 1, 1]]]},
        {"path": "lianjiBg", "property": "active", "keys": [[0, true], [1.5, false]]}]})",
                                                                "comboAnim.anim.json");
    // Ten rounds of the same play and frame pair as the measured loop, so first-use allocations
    // fall before the counter is read.
    for (int i = 0; i < 10; ++i) {
        animator.play("comboAnim");
        eng.frame();
    }
    const auto before = fenroot::bench::allocations();
    for (auto _ : state) {
        animator.play("comboAnim");
        eng.frame();
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(fenroot::bench::allocations() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnimatorRestartEveryFrame);
