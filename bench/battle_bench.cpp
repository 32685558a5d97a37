// The battle on the headless game: frames per second on a normal field and during a big wave, heap
// allocations per frame, a whole ten-minute match with a scripted finger, and a crowded field of
// 500 enemies. Everything but drawing runs: waves, walks, props, contacts, effects, the zoom.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/time.h"
#include "game/battle/BattleManager.h"
#include "game/battle/GamePropManager.h"
#include "game/battle/Monster.h"
#include "game/battle/StartScene.h"
#include "game/core/GameApp.h"
#include "game/core/GameComponents.h"
#include "game/core/GameEvents.h"
#include "game/core/ISingleton.h"
#include "game/ui/PanelManager.h"
#include "game/ui/choosePanel.h"
#include "game/ui/resurgencePanel.h"
#include "game/ui/superEvolutionPanel.h"

namespace {

// One booted game; torn down with every singleton when it goes.
struct Game {
    std::unique_ptr<engine::Engine> eng;
    explicit Game(std::uint64_t seed) {
        engine::log::setLevel(engine::LogLevel::Off);
        eng = std::make_unique<engine::Engine>(std::make_unique<engine::HeadlessBackend>());
        registerGameComponents(eng->components());
        eng->random().setSeed(seed);
        StartScene::Load(*eng);
        eng->runFrames(1);
    }
    ~Game() {
        eng.reset();
        com::Tarnwick::game::GameApp::ShutdownForTests();
        SingletonRegistry::destroyAll();
    }
    BattleManager& battle() { return *BattleManager::Instance(); }

    // In play a match starts from the super-evolution card: home's start button closes home and
    // opens the card, and the card's start closes the card, opens the battle HUD over the field,
    // starts the match and shows its level and the next in the HUD's two model slots. Home's
    // per-frame fit of its model is thus not part of a match. The card starts at level 1 (3 to 6
    // after a video); the benches pick their own level and skip the card's two seconds.
    void startMatch(std::int32_t level) {
        using com::Tarnwick::UI::PANEL_NAME;
        auto* panels = PanelManager::Instance();
        static_cast<choosePanel*>(panels->panel(PANEL_NAME::choosePanel))->showsuperEvolutionPanel();
        static_cast<superEvolutionPanel*>(panels->panel(PANEL_NAME::superEvolutionPanel))
            ->showGameScenePanel();
        battle().BattleStart(level);
        eng->events().broadcast(GameEvents::ChangeLeftModel, level);
        eng->events().broadcast(GameEvents::ChangeRightModel, level + 1);
    }
    // The player away from the waves: nothing ends the match while it is measured.
    void parkHero() {
        if (Monster* hero = battle().heroEntity.get()) hero->object().setPosition({0, 1000, 10});
    }
};

// A finger on the field. The HUD pauses a match that has gone five seconds without a finger
// coming down on it (and a revive opens the HUD anew), so a player's finger is on the glass.
// It sweeps the field in a slow figure.
struct Finger {
    int step = 0;
    glm::vec2 at{360, 560};
    void begin(engine::Engine& eng) { eng.input().pointerDown(at.x, at.y); }
    void lift(engine::Engine& eng) { eng.input().pointerUp(at.x, at.y); }
    void move(engine::Engine& eng) {
        const float a = static_cast<float>(step++) * 0.02f;
        at = {360 + 300 * std::sin(a), 560 + 420 * std::sin(a * 0.5f)};
        eng.input().pointerMove(at.x, at.y);
    }
};

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Frames measured one by one: how many ran, how many allocations they made, how many made none.
struct FrameTally {
    std::size_t frames = 0, allocations = 0, quiet = 0;

    // Kept out of line so that a profiler can count the measured frames alone.
    [[gnu::noinline]] void run(engine::Engine& eng) {
        const std::size_t before = fenroot::bench::allocations();
        eng.frame();
        const std::size_t used = fenroot::bench::allocations() - before;
        allocations += used;
        quiet += used == 0;
        ++frames;
    }

    void report(benchmark::State& state) const {
        state.counters["frames/s"] =
            benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
        state.counters["x realtime"] =
            benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
        state.counters["allocs/frame"] =
            frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
        state.counters["frames w/o alloc %"] =
            frames ? 100.0 * static_cast<double>(quiet) / static_cast<double>(frames) : 0;
        state.counters["peak MB"] = peakMegabytes();
    }
};

// A normal field: waves every 3.5 s walking across, props drifting, the big waves excluded.
void BM_BattleNormalField(benchmark::State& state) {
    Game g(42);
    g.startMatch(8);
    Finger().begin(*g.eng);  // held still: it drags nothing
    g.eng->runFrames(1);
    g.parkHero();
    g.battle().bigWaveDuration = 1e9f;
    // Fill the field and the pools, and let every kind of prop come once (the black hole and the
    // poison first come after a minute): the first of a kind is made then, and what is measured is
    // the steady state after it.
    g.eng->runSeconds(130);
    FrameTally tally;
    for (auto _ : state) {
        tally.run(*g.eng);
    }
    tally.report(state);
    state.counters["monsters"] = static_cast<double>(g.battle().monsterList.size());
}
BENCHMARK(BM_BattleNormalField);

// The frames of big waves: five sub-waves of six or seven enemies, one a frame. The time is a whole
// wave's; the counters also give its frames one by one: their mean, the longest, and the mean of
// the frames that bring a sub-wave onto the field against the others.
void BM_BattleBigWave(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Game g(43);
    g.battle().BattleStart(5);
    g.eng->runFrames(1);
    g.parkHero();
    g.eng->runSeconds(40);
    FrameTally tally;
    std::size_t crowd = 0;                           // monsters on the field, summed over the measured frames
    double longest = 0, spawnSum = 0, otherSum = 0;  // microseconds
    std::size_t spawnFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Arm the next tick as a big wave and run up to it.
        g.battle().bigWavePassTime = 1e9f;
        while (!g.battle().isInBigWave) g.eng->frame();
        state.ResumeTiming();
        while (g.battle().isInBigWave) {
            const std::size_t before = g.battle().monsterList.size();
            const Clock::time_point t0 = Clock::now();
            tally.run(*g.eng);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            const std::size_t after = g.battle().monsterList.size();
            longest = std::max(longest, us);
            if (after > before) {
                spawnSum += us;
                ++spawnFrames;
            } else {
                otherSum += us;
            }
            crowd += after;
        }
    }
    tally.report(state);
    auto mean = [](double sum, std::size_t n) { return n ? sum / static_cast<double>(n) : 0.0; };
    state.counters["monsters"] = mean(static_cast<double>(crowd), tally.frames);
    state.counters["frames/wave"] =
        static_cast<double>(tally.frames) / static_cast<double>(state.iterations());
    state.counters["frame us"] = mean(spawnSum + otherSum, tally.frames);
    state.counters["frame us max"] = longest;
    state.counters["spawn frame us"] = mean(spawnSum, spawnFrames);
    state.counters["other frame us"] = mean(otherSum, tally.frames - spawnFrames);
    state.counters["spawn frames/wave"] =
        static_cast<double>(spawnFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleBigWave)->Unit(benchmark::kMillisecond);

// A whole ten-minute match, a finger sweeping the field all along. It starts as a player starts
// one straight after the game has booted: home's start button opens the super-evolution card (home
// closes), its normal start begins the match at level 1 two seconds later, with the HUD over the
// field. At every death the player revives at once: the revive screen's video answers, the HUD
// comes back and carries the match on, and the finger comes down on the field again. Timed from
// the press of normal start: the card's two seconds (in which the match is got ready a slice a
// frame, as on the home screen; what is left is done when the match starts) and the ten minutes of
// the match. Wall time per match.
void BM_TenMinuteMatch(benchmark::State& state) {
    using com::Tarnwick::UI::PANEL_NAME;
    std::size_t frames = 0, revives = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<Game>(2024);
        auto* panels = PanelManager::Instance();
        static_cast<choosePanel*>(panels->panel(PANEL_NAME::choosePanel))->showsuperEvolutionPanel();
        static_cast<superEvolutionPanel*>(panels->panel(PANEL_NAME::superEvolutionPanel))->normalStart();
        auto& battle = g->battle();
        auto& time = g->eng->time();
        state.ResumeTiming();
        while (battle.state != BattleState::START) g->eng->frame();
        const double end = time.time + 600.0;
        Finger finger;
        finger.begin(*g->eng);
        const std::size_t start = time.frameCount;
        bool lifted = false;
        while (time.time < end) {
            if (lifted) finger.begin(*g->eng);
            lifted = false;
            finger.move(*g->eng);
            g->eng->frame();
            if (panels->isOpen(PANEL_NAME::resurgencePanel)) {
                // What the revive screen does once its video has been watched.
                auto* revive = static_cast<resurgencePanel*>(panels->panel(PANEL_NAME::resurgencePanel));
                const PanelArgs carried{revive->endLevel, revive->endWeight};
                panels->hideUI(PANEL_NAME::resurgencePanel);
                panels->showUI(PANEL_NAME::gameScenePanel, {}, {}, carried);
                finger.lift(*g->eng);
                lifted = true;
                ++revives;
            }
        }
        frames += time.frameCount - start;
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    state.counters["revives/match"] = static_cast<double>(revives) / static_cast<double>(state.iterations());
    state.counters["peak MB"] = peakMegabytes();
}
BENCHMARK(BM_TenMinuteMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// 500 enemies walking on the field at once (the player among them, untouchable), contacts and all.
void BM_Battle500Enemies(benchmark::State& state) {
    Game g(44);
    auto& battle = g.battle();
    g.startMatch(20);
    Finger().begin(*g.eng);  // held still: it drags nothing
    battle.waveDuration = 1e9f;
    for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = -1e9f;
    g.eng->runFrames(1);
    g.parkHero();
    auto& rnd = g.eng->random();
    for (int i = 0; i < 500; ++i) {
        const int id = rnd.range(1, 21);
        Monster* m = battle.GetMonster(id);
        battle.SetTag(*m, "Enemy");
        battle.MakeEnemyContactPassive(*m);
        const float x = rnd.range(-10.0f, 10.0f), y = rnd.range(-7.0f, 7.0f);  // the walk at the widest zoom
        m->object().setLocalPosition({x, y, 10});
        // Back and forth far enough never to arrive while measured.
        battle.Move(&m->object(), {x > 0 ? -1e5f : 1e5f, y, 10}, 0.01f);
    }
    g.eng->runFrames(10);
    FrameTally tally;
    for (auto _ : state) {
        tally.run(*g.eng);
    }
    tally.report(state);
    state.counters["monsters"] = static_cast<double>(battle.monsterList.size());
}
BENCHMARK(BM_Battle500Enemies);

}  // namespace
