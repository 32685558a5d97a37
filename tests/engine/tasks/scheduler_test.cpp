#include "engine/tasks/scheduler.h"
#include "engine/core/scene.h"
#include "engine/platform/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

using engine::Routine;

namespace {
class SchedulerTest : public fenroot::test::EngineFixture {};

Routine countFrames(int& steps, int n) {
    for (int i = 0; i < n; ++i) {
        ++steps;
        co_await engine::nextFrame();
    }
}

Routine waitThen(double t, bool& done) {
    co_await engine::seconds(t);
    done = true;
}

Routine tag(std::vector<std::string>& out, std::string name, int n) {
    for (int i = 0; i < n; ++i) {
        out.push_back(name + std::to_string(i));
        co_await engine::nextFrame();
    }
}

Routine thrower(int& before) {
    ++before;
    co_await engine::nextFrame();
    throw std::runtime_error("bad step");
}
}  // namespace

TEST_F(SchedulerTest, FirstStepRunsAtStartThenOncePerFrame) {
    int steps = 0;
    auto h = eng().scheduler().start(countFrames(steps, 3));
    EXPECT_EQ(steps, 1) << "start runs the routine up to its first wait";
    frames(1);
    EXPECT_EQ(steps, 2);
    frames(5);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(eng().scheduler().running(h));
}

TEST_F(SchedulerTest, SecondsWaitCountsScaledTimeAndFreezesAtScaleZero) {
    bool done = false;
    eng().scheduler().start(waitThen(0.5, done));
    frames(29);  // 29/60 s < 0.5
    EXPECT_FALSE(done);
    frames(1);  // 30/60 = 0.5
    EXPECT_TRUE(done);

    bool frozen = false;
    eng().time().timeScale = 0;
    eng().scheduler().start(waitThen(0.5, frozen));
    seconds(10);
    EXPECT_FALSE(frozen) << "a seconds() wait never ends while the time scale is 0";
    eng().time().timeScale = 1;
    seconds(0.5);
    EXPECT_TRUE(frozen);
}

TEST_F(SchedulerTest, ResumesInStartOrderAndRoutinesStartedDuringThePassWaitForNextFrame) {
    std::vector<std::string> out;
    auto& s = eng().scheduler();
    struct Starter {
        static Routine run(engine::Scheduler& s, std::vector<std::string>& out) {
            co_await engine::nextFrame();
            out.push_back("starter");
            s.start(tag(out, "late", 2));  // first step at once, next one in the next frame
            co_await engine::nextFrame();
        }
    };
    s.start(tag(out, "a", 3));
    s.start(Starter::run(s, out));
    s.start(tag(out, "b", 3));
    out.clear();
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "starter", "late0", "b1"}));
    out.clear();
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a2", "b2", "late1"}));
}

TEST_F(SchedulerTest, StopEndsARoutineAndStaleOrEmptyHandlesAreNoOps) {
    int steps = 0;
    auto& s = eng().scheduler();
    auto h = s.start(countFrames(steps, 100));
    s.stop(h);
    frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_NO_THROW(s.stop(h));  // stale
    EXPECT_NO_THROW(s.stop({}));
    int other = 0;
    auto h2 = s.start(countFrames(other, 100));  // may reuse the slot
    s.stop(h);                                   // the stale handle must not stop the new routine
    frames(2);
    EXPECT_EQ(other, 3);
    EXPECT_TRUE(s.running(h2));
}

TEST_F(SchedulerTest, ARoutineMayStopItself) {
    auto& s = eng().scheduler();
    engine::RoutineHandle self;
    int steps = 0;
    struct Self {
        static Routine run(engine::Scheduler& s, engine::RoutineHandle& self, int& steps) {
            for (;;) {
                if (++steps == 2) s.stop(self);
                co_await engine::nextFrame();
            }
        }
    };
    self = s.start(Self::run(s, self, steps));
    frames(5);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(s.count(), 0u);
}

TEST_F(SchedulerTest, AnEscapingExceptionIsLoggedAndEndsOnlyThatRoutine) {
    engine::LogCapture logs;
    int before = 0, steps = 0;
    auto& s = eng().scheduler();
    auto bad = s.start(thrower(before));
    auto good = s.start(countFrames(steps, 10));
    frames(2);
    EXPECT_FALSE(s.running(bad));
    EXPECT_TRUE(s.running(good));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(logs.count(engine::LogLevel::Error, "bad step"), 1u);
}

TEST_F(SchedulerTest, RoutineWithADestroyedOwnerStops) {
    auto& owner = scene().createObject("owner");
    int steps = 0;
    eng().scheduler().start(countFrames(steps, 100), &owner);
    frames(1);
    scene().destroy(owner);
    frames(3);
    EXPECT_LE(steps, 3);
    EXPECT_EQ(eng().scheduler().count(), 0u);
}

// stopAll from inside a routine, during the pass and in a first step: every routine ends (the caller
// once it suspends, its locals destroyed then), the pass walks no further, and the scheduler goes on.
TEST_F(SchedulerTest, StopAllFromInsideARoutineEndsEveryRoutineSafely) {
    struct Probe {
        static Routine stopper(engine::Scheduler& s, int& steps, bool& destroyed, int stopOnStep) {
            struct Guard {
                bool& flag;
                ~Guard() { flag = true; }
            } guard{destroyed};
            for (;;) {
                if (++steps == stopOnStep) s.stopAll();
                co_await engine::nextFrame();
            }
        }
    };
    auto& s = eng().scheduler();
    for (const int stopOnStep : {1, 3}) {  // 1: in its first step, outside the pass; 3: in the pass
        SCOPED_TRACE(stopOnStep);
        std::vector<std::string> seen;
        for (int i = 0; i < 20; ++i) s.start(tag(seen, "before" + std::to_string(i) + "-", 100));
        int steps = 0;
        bool destroyed = false;
        auto stopper = s.start(Probe::stopper(s, steps, destroyed, stopOnStep));
        // In the pass, routines after the caller too: the pass must not walk on into them.
        if (stopOnStep > 1)
            for (int i = 0; i < 20; ++i) s.start(tag(seen, "after" + std::to_string(i) + "-", 100));
        frames(5);
        EXPECT_EQ(steps, stopOnStep);
        EXPECT_TRUE(destroyed) << "the caller ends once it suspends";
        EXPECT_FALSE(s.running(stopper));
        EXPECT_EQ(s.count(), 0u);
        seen.clear();
        s.start(tag(seen, "after", 3));  // the scheduler is whole afterwards
        frames(3);
        EXPECT_EQ(seen, (std::vector<std::string>{"after0", "after1", "after2"}));
    }
}

namespace {
// Logs its number on every step; waits a frame, or two frames' worth of seconds, between steps.
Routine walker(std::vector<std::pair<unsigned long long, int>>& log, int id, int steps, bool bySeconds) {
    for (int i = 0; i < steps; ++i) {
        log.emplace_back(engine::time().frameCount, id);
        if (bySeconds)
            co_await engine::seconds(2.0 * static_cast<double>(engine::time().deltaTime));
        else
            co_await engine::nextFrame();
    }
}
}  // namespace

// A crowd that changes every frame: routines of different lengths and waits start between frames,
// finish during the pass and leave their slots to the next ones. Every step lands on the frame its
// wait says, and each frame resumes the due routines once each, oldest first, as a plain list in
// start order would.
TEST_F(SchedulerTest, AChangingCrowdResumesEachDueRoutineOnceInStartOrder) {
    std::vector<std::pair<unsigned long long, int>> log, expected;
    int next = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (int k = 0; k < 3; ++k, ++next) {
            const int steps = 1 + (next * 7) % 5;
            const bool bySeconds = next % 3 == 0;
            const unsigned long long start = engine::time().frameCount;
            for (int i = 0; i < steps; ++i)
                expected.emplace_back(start + static_cast<unsigned long long>(i * (bySeconds ? 2 : 1)), next);
            eng().scheduler().start(walker(log, next, steps, bySeconds));
        }
        frames(1);
    }
    frames(12);
    EXPECT_EQ(eng().scheduler().count(), 0u);
    // By frame, then by start order (the numbers are given in start order).
    std::stable_sort(expected.begin(), expected.end());
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(log[i], expected[i]) << "step " << i << " (frame, routine)";
}

namespace {
using StepLog = std::vector<std::pair<unsigned long long, int>>;
Routine counter(StepLog& log, int id) {
    for (;;) {
        log.emplace_back(engine::time().frameCount, id);
        co_await engine::nextFrame();
    }
}
Routine flash(StepLog& log, int id) {
    log.emplace_back(engine::time().frameCount, id);
    co_return;
}
// From its second step on, each frame f: stops counter f - 1 (started before it, already resumed
// this frame) and counter 200 + f - 2 (started after it, not yet resumed this frame), then starts
// a routine that ends in its first step (300 + f) and a counter (200 + f).
Routine reaper(StepLog& log, engine::Scheduler& s, std::vector<engine::RoutineHandle>& handles) {
    log.emplace_back(engine::time().frameCount, 100);
    co_await engine::nextFrame();
    for (;;) {
        const int f = static_cast<int>(engine::time().frameCount);
        log.emplace_back(f, 100);
        s.stop(handles[static_cast<std::size_t>(f - 1)]);
        if (f >= 3) s.stop(handles[static_cast<std::size_t>(200 + f - 2)]);
        s.start(flash(log, 300 + f));
        handles[static_cast<std::size_t>(200 + f)] = s.start(counter(log, 200 + f));
        co_await engine::nextFrame();
    }
}
}  // namespace

// Routines stopped during the pass by another one, before it in start order and after it, and
// routines started during the pass that end in their first step: the freed slots go to the next
// routines, and every frame still resumes each live routine once, in start order.
TEST_F(SchedulerTest, RoutinesStoppedByOthersDuringThePassLeaveNoTrace) {
    auto& s = eng().scheduler();
    StepLog log, expected;
    std::vector<engine::RoutineHandle> handles(400);
    ASSERT_EQ(engine::time().frameCount, 0u);
    for (int i = 0; i < 30; ++i) {
        handles[static_cast<std::size_t>(i)] = s.start(counter(log, i));
        expected.emplace_back(0, i);
    }
    s.start(reaper(log, s, handles));
    expected.emplace_back(0, 100);
    for (unsigned long long f = 1; f <= 25; ++f) {
        const int fi = static_cast<int>(f);
        for (int i = fi - 1; i < 30; ++i) expected.emplace_back(f, i);
        expected.emplace_back(f, 100);
        expected.emplace_back(f, 300 + fi);
        expected.emplace_back(f, 200 + fi);
        if (fi >= 2) expected.emplace_back(f, 200 + fi - 1);
    }
    frames(25);
    ASSERT_EQ(log.size(), expected.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        ASSERT_EQ(log[i], expected[i]) << "step " << i << " (frame, routine)";
    s.stopAll();
}

namespace {
Routine waitOnce(std::vector<std::pair<int, unsigned long long>>& ends, int id, double t) {
    co_await engine::seconds(t);
    ends.emplace_back(id, engine::time().frameCount);
}
}  // namespace

// A seconds() wait ends in the first frame whose deltas reach it, begun between frames or inside
// the pass alike. The step is a float, so the sums of a wait a whole number of frames long run a
// hair over it or under it: a shortfall of up to a billionth of a second counts as reached (at a
// time scale of 0.9, 0.015 s a frame, the sums fall short by 3.4e-10 a frame), a bigger one waits
// a frame more.
TEST_F(SchedulerTest, ASecondsWaitEndsOnTheFrameItsTimeIsReached) {
    const struct {
        float scale;
        double wait;
        unsigned long long frames;  // after the one it began in
    } cases[] = {{1, 0, 1},           {1, 1.0 / 60, 1}, {1, 0.0166, 1},  {1, 0.0167, 2},    {1, 0.05, 3},
                 {1, 0.1, 6},         {1, 0.5, 30},     {1, 1, 60},      {1, 7.0 / 60, 7},  {0.5f, 0.05, 6},
                 {0.5f, 1.0 / 60, 2}, {0.25f, 0.1, 24}, {2, 0.5, 15},    {2, 1.0 / 120, 1}, {1, 2.5, 150},
                 {1, 61.0 / 60, 61},  {0.9f, 0.015, 1}, {0.9f, 0.03, 2}, {0.9f, 0.045, 4},  {0.9f, 0.046, 4}};
    auto& s = eng().scheduler();
    for (const bool insideThePass : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "wait " << c.wait << " at scale " << c.scale
                                            << (insideThePass ? ", begun in the pass" : ""));
            eng().time().timeScale = c.scale;
            std::vector<std::pair<int, unsigned long long>> ends;
            unsigned long long began = engine::time().frameCount;
            if (insideThePass) {
                struct Later {
                    static Routine run(engine::Scheduler& s,
                                       std::vector<std::pair<int, unsigned long long>>& ends, double t) {
                        co_await engine::nextFrame();
                        s.start(waitOnce(ends, 1, t));
                    }
                };
                s.start(Later::run(s, ends, c.wait));
                ++began;
            } else {
                s.start(waitOnce(ends, 1, c.wait));
            }
            for (int f = 0; f < 400 && ends.empty(); ++f) frames(1);
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].second - began, c.frames);
        }
    }
    eng().time().timeScale = 1;
}

// Routines tied to owners amid routines without one: an owner destroyed between frames lets its
// routines take the next frame's step (the object goes at that frame's end) and no more; one
// switched off does not stop them; the others step on in start order throughout.
TEST_F(SchedulerTest, AnOwnersRoutinesEndTheFrameAfterItGoes) {
    auto& s = eng().scheduler();
    auto& first = scene().createObject("first");
    auto& second = scene().createObject("second");
    StepLog log, expected;
    s.start(counter(log, 0));
    s.start(counter(log, 1), &first);
    s.start(counter(log, 2));
    s.start(counter(log, 3), &second);
    s.start(counter(log, 4), &first);
    const auto step = [&](unsigned long long f, std::initializer_list<int> ids) {
        for (const int id : ids) expected.emplace_back(f, id);
    };
    step(0, {0, 1, 2, 3, 4});
    frames(2);
    step(1, {0, 1, 2, 3, 4});
    step(2, {0, 1, 2, 3, 4});
    second.setActive(false);
    scene().destroy(first);
    frames(3);
    step(3, {0, 1, 2, 3, 4});  // the object is destroyed at the end of this frame
    step(4, {0, 2, 3});
    step(5, {0, 2, 3});
    scene().destroy(second);
    frames(2);
    step(6, {0, 2, 3});
    step(7, {0, 2});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(s.count(), 2u);
    s.stopAll();
}

namespace {
// A step routine's state: logs its id on every step and ends after `steps` of them; on step
// `spawnOn` it starts `spawnCount` counters (which grows the scheduler's tables under it) and
// only then counts the step in its own state.
struct Ticker {
    StepLog* log;
    engine::Scheduler* scheduler;
    int* spawnedSteps;
    int id, steps, done, spawnOn, spawnCount;
    bool throwOnLast;
};
bool tick(Ticker& t) {
    t.log->emplace_back(engine::time().frameCount, t.id);
    if (t.done + 1 == t.spawnOn)
        for (int i = 0; i < t.spawnCount; ++i) t.scheduler->start(countFrames(*t.spawnedSteps, 1));
    ++t.done;
    if (t.done == t.steps && t.throwOnLast) throw std::runtime_error("bad tick");
    return t.done < t.steps;
}
Routine startsATicker(engine::Scheduler& s, StepLog& log) {
    co_await engine::nextFrame();
    log.emplace_back(engine::time().frameCount, 50);
    s.startSteps<&tick>(
        Ticker{&log, &s, nullptr, 51, 2, 0, 0, 0, false});  // first step at once, then next frame
    co_await engine::nextFrame();
}
}  // namespace

// Step routines and coroutines share one start order and the same rules: the first step at once,
// one step a frame after, started during the pass means next frame, an owner's end, stop() from
// outside, an exception that ends only that routine, and a state that stays put while a step
// grows the scheduler's tables.
TEST_F(SchedulerTest, StepRoutinesKeepTheRulesOfCoroutinesInTheSameStartOrder) {
    engine::LogCapture logs;
    auto& s = eng().scheduler();
    auto& owner = scene().createObject("owner");
    StepLog log, expected;
    int spawnedSteps = 0;
    ASSERT_EQ(engine::time().frameCount, 0u);
    const auto ticker = [&](int id, int steps, int spawnOn = 0, bool throwOnLast = false) {
        return Ticker{&log, &s, &spawnedSteps, id, steps, 0, spawnOn, 300, throwOnLast};
    };
    s.start(counter(log, 0));
    const auto walker = s.startSteps<&tick>(ticker(1, 4));
    s.startSteps<&tick>(ticker(2, 100), &owner);
    s.start(startsATicker(s, log));
    const auto grower = s.startSteps<&tick>(ticker(3, 3, 2));  // grows the tables in its second step
    s.startSteps<&tick>(ticker(4, 2, 0, true));
    const auto stopped = s.startSteps<&tick>(ticker(5, 100));
    s.start(counter(log, 6));
    for (int id : {0, 1, 2, 3, 4, 5, 6}) expected.emplace_back(0, id);
    frames(1);
    for (int id : {0, 1, 2, 50, 51, 3, 4, 5, 6}) expected.emplace_back(1, id);
    EXPECT_EQ(logs.count(engine::LogLevel::Error, "bad tick"), 1u) << "ended by its exception";
    scene().destroy(owner);  // gone at the end of the next frame
    s.stop(stopped);
    frames(1);
    EXPECT_EQ(spawnedSteps, 300);
    for (int id : {0, 1, 2, 3, 6, 51}) expected.emplace_back(2, id);
    frames(2);
    for (int id : {0, 1, 6}) expected.emplace_back(3, id);
    for (int id : {0, 6}) expected.emplace_back(4, id);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(s.count(), 2u) << "the two counters alone run on";
    EXPECT_FALSE(s.running(walker));
    EXPECT_FALSE(s.running(grower));
    EXPECT_FALSE(s.running(stopped));
    EXPECT_NO_THROW(s.stop(stopped));  // stale
    s.stopAll();
    EXPECT_EQ(s.count(), 0u);
}
