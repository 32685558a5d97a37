// Rendering benchmarks on the real SDL renderer (offscreen video, software renderer):
//  - a battle frame: 60 monsters from the game's own models under the battle camera plus a HUD's
//    worth of widgets (images, fills, text) under the UI camera, drawn through the SceneRenderer;
//  - the same frame's triangles submitted by a bare SDL program in a single SDL_RenderGeometry call,
//    with the own fill off: what SDL itself costs for them (the frame, filling them itself, stays
//    below it);
//  - the home screen as the game shows it (the start scene, its panel and the turning model), one
//    whole frame at a time: update, draw and present, reported as frames per second;
//  - allocations per frame, ours (operator new) and SDL's (its memory functions), both zero at
//    steady state;
//  - the time from starting the fenroot process to its first presented frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"
#include "game/battle/StartScene.h"
#include "game/core/GameApp.h"
#include "game/core/GameComponents.h"
#include "game/core/ISingleton.h"

namespace {

// SDL's own heap use, counted through its memory functions (set before SDL starts).
std::atomic<std::size_t> g_sdlAllocations{0};
void* countingMalloc(size_t n) {
    g_sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void* countingCalloc(size_t n, size_t s) {
    g_sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::calloc(n, s);
}
void* countingRealloc(void* p, size_t n) {
    g_sdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::realloc(p, n);
}
void countingFree(void* p) {
    std::free(p);
}

void useOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    static bool counting = [] {
        return SDL_SetMemoryFunctions(countingMalloc, countingCalloc, countingRealloc, countingFree) == 0;
    }();
    (void)counting;
}

/// The window every drawing benchmark opens: the design size, a fixed step, no sound.
engine::WindowRequest benchWindow() {
    engine::WindowRequest request;
    request.width = 720;
    request.height = 1280;
    request.fixedStep = 1.0 / 60.0;
    request.audio = false;
    return request;
}

constexpr std::array<const char*, 20> kModels = {
    "Bat",      "SpiderToxin", "Beholder",    "Dragon",   "TurtleShell",   "MonsterPlant", "VampireBat",
    "Skeleton", "Spider",      "Shade",       "Specter",  "EvilMage",      "RatAssassin",  "CrabMonster",
    "Golem",    "Orc",         "FlyingDemon", "Werewolf", "LizardWarrior", "BlackKnight"};

engine::SceneObject& uiNode(engine::Scene& scene, engine::SceneObject& parent, glm::vec2 centre,
                            glm::vec2 size) {
    auto& o = scene.createObject("w", &parent);
    o.setLayer("UI");
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.setOffsets(centre - size * 0.5f, centre + size * 0.5f);
    return o;
}

// The battle: 60 monsters on the field, a HUD over it. Returns the number of monsters placed.
int buildBattle(engine::Engine& eng) {
    registerGameComponents(eng.components());
    engine::Scene& scene = eng.scene();
    auto& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.setLayer("Battle");
    cam.setLocalPosition({0, 0, -20});
    auto& c = cam.addComponent<engine::Camera>();
    c.size = 14;
    c.cullingLayer = "Battle";
    c.clearColor = *engine::Color::fromHex("#4A8F3C");

    int placed = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string path =
            std::string("Prefabs/Role/") + kModels[static_cast<std::size_t>(i) % kModels.size()];
        engine::SceneObject* m = engine::instantiate(path, nullptr);
        if (!m) continue;
        m->setLocalPosition(
            {-6.5f + 2.6f * static_cast<float>(i % 6), -11.0f + 2.3f * static_cast<float>(i / 6), 0});
        ++placed;
    }

    auto& uiCam = scene.createObject("UICamera");
    uiCam.setLayer("UI");
    uiCam.setLocalPosition({1000, 0, 0});
    auto& uc = uiCam.addComponent<engine::Camera>();
    uc.cullingLayer = "UI";
    uc.depth = 1;
    uc.clearColor = engine::Color::clear();
    auto& canvas = scene.createObject("Canvas");
    canvas.setLayer("UI");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>().stretch();
    // Top bar, level bar, rank and weight boxes, four prop timers, combo, a row of buttons: about
    // what the battle HUD shows at once.
    uiNode(scene, canvas, {0, 590}, {720, 100}).addComponent<engine::Image>().color =
        *engine::Color::fromHex("#00000080");
    auto& bar = uiNode(scene, canvas, {0, 520}, {500, 28}).addComponent<engine::Image>();
    bar.color = *engine::Color::fromHex("#FFD23F");
    bar.fillAmount = 0.4f;
    for (int i = 0; i < 4; ++i) {
        uiNode(scene, canvas, {-270.0f + 180.0f * static_cast<float>(i), -560}, {120, 120})
            .addComponent<engine::Image>()
            .color = *engine::Color::fromHex("#20203080");
        auto& timer = uiNode(scene, canvas, {-270.0f + 180.0f * static_cast<float>(i), -560}, {100, 100})
                          .addComponent<engine::Image>();
        timer.fillMethod = engine::FillMethod::Radial360;
        timer.fillAmount = 0.2f + 0.2f * static_cast<float>(i);
        timer.color = *engine::Color::fromHex("#60E0FFC0");
    }
    for (int i = 0; i < 24; ++i)
        uiNode(scene, canvas, {-330.0f + 30.0f * static_cast<float>(i), 470}, {20, 20})
            .addComponent<engine::Image>()
            .color = *engine::Color::fromHex("#FFFFFF60");
    const char* texts[] = {"Weight 1,284 kg",   "Rank 12", "Lv 7",    "Combo x5",   "00:42",
                           "Monster invasion!", "Potion",  "Diamond", "Black hole", "x2",
                           "Best 3,120 kg",     "Level 7", "Level 8", "World rank", "Pause"};
    for (int i = 0; i < 15; ++i) {
        auto& t =
            uiNode(scene, canvas,
                   {-180.0f + 360.0f * static_cast<float>(i % 2), 420.0f - 60.0f * static_cast<float>(i / 2)},
                   {320, 50})
                .addComponent<engine::Text>();
        t.text = texts[i];
        t.fontSize = 30;
    }
    return placed;
}

struct Bench {
    std::unique_ptr<engine::Engine> eng;
    engine::sdl::SdlBackend* sdl = nullptr;
    bool ok = false;
    /// ownFill false: SDL fills every triangle itself.
    explicit Bench(benchmark::State& state, bool ownFill = true) {
        useOffscreenDrivers();
        auto backend = engine::sdl::SdlBackend::create(benchWindow());
        if (!backend) {
            state.SkipWithError("no SDL window");
            return;
        }
        sdl = backend.get();
        sdl->painter().setOwnFill(ownFill);
        eng = std::make_unique<engine::Engine>(std::move(backend));
        state.counters["monsters"] = buildBattle(*eng);
        eng->runFrames(3);  // lay out, warm the caches
        ok = true;
    }
    void drawFrame() {
        engine::sdl::Painter& p = sdl->painter();
        p.begin(sdl->viewport(), engine::Color::black());
        sdl->sceneRenderer().draw(eng->scene(), sdl->screen());
        p.end();
        SDL_RenderPresent(sdl->renderer());
    }
};

void renderBattleFrames(benchmark::State& state, bool ownFill) {
    Bench b(state, ownFill);
    if (!b.ok) return;
    for (int i = 0; i < 5; ++i) b.drawFrame();
    const std::size_t news = fenroot::bench::allocations();
    const std::size_t sdlAllocs = g_sdlAllocations.load();
    for (auto _ : state) b.drawFrame();
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(fenroot::bench::allocations() - news) / n;
    state.counters["sdl_allocs_per_frame"] = static_cast<double>(g_sdlAllocations.load() - sdlAllocs) / n;
    state.counters["draw_calls"] = b.sdl->painter().batch().drawCalls();
    state.counters["triangles"] = static_cast<double>(b.sdl->painter().batch().triangles());
    state.counters["own_fill_triangles"] = static_cast<double>(b.sdl->painter().ownFillTriangles());
    if (const char* shot = std::getenv("FENROOT_BENCH_SHOT")) b.sdl->saveScreenshot(*b.eng, shot);
}
void BM_RenderBattleFrame(benchmark::State& state) {
    renderBattleFrames(state, true);
}
BENCHMARK(BM_RenderBattleFrame)->Unit(benchmark::kMillisecond);

// The same frame with SDL filling every triangle itself, as before the own fill.
void BM_RenderBattleFrameBySdl(benchmark::State& state) {
    renderBattleFrames(state, false);
}
BENCHMARK(BM_RenderBattleFrameBySdl)->Unit(benchmark::kMillisecond);

void BM_BareSdlSingleCall(benchmark::State& state) {
    Bench b(state);
    if (!b.ok) return;
    // The renderer's triangles of one frame, all of them given to SDL (the own fill off), replayed
    // as one untextured call, blended or not.
    engine::sdl::GeometryBatch::Capture frame;
    b.sdl->painter().setOwnFill(false);
    b.sdl->painter().batch().setCapture(&frame);
    b.drawFrame();
    b.sdl->painter().batch().setCapture(nullptr);
    SDL_Renderer* r = b.sdl->renderer();
    const std::size_t sdlAllocs = g_sdlAllocations.load();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, state.range(0) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, frame.vertices.data(), static_cast<int>(frame.vertices.size()),
                           frame.indices.data(), static_cast<int>(frame.indices.size()));
        SDL_RenderPresent(r);
    }
    state.counters["triangles"] = static_cast<double>(frame.indices.size() / 3);
    // SDL's software rasteriser allocates per triangle itself: the same count here shows it is not ours.
    state.counters["sdl_allocs_per_frame"] =
        static_cast<double>(g_sdlAllocations.load() - sdlAllocs) / static_cast<double>(state.iterations());
}
// Arg 0: the call blends every triangle; 1: none (the cheapest the software renderer can be).
BENCHMARK(BM_BareSdlSingleCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The home screen: the game's own start scene on the software renderer, every frame a whole one
// (the model turns and the start button breathes, as on a player's screen).
void BM_RenderHomeScreen(benchmark::State& state) {
    useOffscreenDrivers();
    engine::WindowRequest request = benchWindow();
    request.vsync = false;
    auto backend = engine::sdl::SdlBackend::create(request);
    if (!backend) {
        state.SkipWithError("no SDL window");
        return;
    }
    engine::sdl::SdlBackend* sdl = backend.get();
    auto eng = std::make_unique<engine::Engine>(std::move(backend));
    // The game's managers outlive a scene: each run boots a fresh game and tears it down after.
    struct TearDown {
        std::unique_ptr<engine::Engine>& eng;
        ~TearDown() {
            eng.reset();
            com::Tarnwick::game::GameApp::ShutdownForTests();
            SingletonRegistry::destroyAll();
        }
    } tearDown{eng};
    registerGameComponents(eng->components());
    eng->settings().setIntForThisRun("languageType", static_cast<int>(state.range(0)));
    if (!StartScene::Load(*eng)) {
        state.SkipWithError("the start scene did not load");
        return;
    }
    eng->runSeconds(1.0);  // openings settle, pictures and text are made
    for (auto _ : state) eng->runFrames(1);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = sdl->painter().batch().drawCalls();
    if (const char* shot = std::getenv("FENROOT_BENCH_SHOT")) sdl->saveScreenshot(*eng, shot);
}
// The argument is the game's language: 0 Chinese, 1 English (other scripts, other text).
BENCHMARK(BM_RenderHomeScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Starts the program and waits for its first presented frame (its log says so on stderr).
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    std::error_code ec;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    const auto app = exe.parent_path().parent_path() / "fenroot";
    if (ec || !std::filesystem::exists(app)) {
        state.SkipWithError("the fenroot program is not built beside the benchmarks");
        return;
    }
    useOffscreenDrivers();
    const auto data = std::filesystem::temp_directory_path() / "fenroot_bench_data";
    const std::string command =
        "\"" + app.string() + "\" --frames 1 --data-dir \"" + data.string() + "\" 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* child = popen(command.c_str(), "r");
        if (!child) {
            state.SkipWithError("could not start the program");
            return;
        }
        double seconds = -1;
        char line[512];
        while (std::fgets(line, sizeof line, child)) {
            if (seconds < 0 && std::strstr(line, "first frame"))
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        pclose(child);
        if (seconds < 0) {
            state.SkipWithError("the program showed no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
