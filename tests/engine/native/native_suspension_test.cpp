// While a native screen covers the game the engine is suspended: frames still read platform events,
// run the main-thread queue and draw, but no component, routine or clock moves.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/platform/time.h"
#include "engine/tasks/main_thread.h"
#include "engine/tasks/scheduler.h"
#include "harness/engine_fixture.h"

namespace {
struct Ticker : engine::Component {
    int updates = 0;
    void update() override { ++updates; }
};

// The counter is held by reference and the loop never ends, so no frame may run this routine once
// the caller's int is gone.
engine::Routine countSeconds(int& ticks) {
    for (;;) {
        co_await engine::seconds(0.1);
        ++ticks;
    }
}

class NativeSuspension : public fenroot::test::EngineFixture {};
}  // namespace

TEST_F(NativeSuspension, SuspendedFramesOnlyDrainTheQueueAndNest) {
    auto& obj = scene().createObject("ticker");
    auto& ticker = obj.addComponent<Ticker>();
    auto& music = obj.addComponent<engine::AudioSource>();
    music.clip = std::make_shared<const engine::AudioClip>("music", 1000, std::vector<float>(1000, 0.1f));
    music.play();
    int ticks = 0;
    eng().scheduler().start(countSeconds(ticks));
    frames(6);
    // Baselines taken while everything runs; the checks below compare against these, not against
    // fixed totals.
    const int updates = ticker.updates, ticked = ticks;
    const double time = eng().time().unscaledTime;

    // Suspended twice, so one resume must not be enough: the three frames after the first one
    // still move nothing.
    eng().suspend();
    eng().suspend();
    int drained = 0;
    eng().mainThread().post([&] { ++drained; });
    frames(30);
    EXPECT_EQ(drained, 1) << "results still arrive";
    EXPECT_EQ(ticker.updates, updates);
    EXPECT_EQ(ticks, ticked);
    EXPECT_EQ(eng().time().unscaledTime, time);
    EXPECT_TRUE(eng().audio().allPaused());
    eng().resume();
    frames(3);
    EXPECT_EQ(ticker.updates, updates) << "still held by the outer suspension";
    eng().resume();
    // With no suspension left this must change nothing, which the six updates in the next six
    // frames confirm.
    eng().resume();  // one too many is harmless
    frames(6);
    EXPECT_EQ(ticker.updates, updates + 6);
    // Exactly one more tick: six frames let one 0.1 second wait run out, and the 33 suspended
    // frames are not made up for with extra ones.
    EXPECT_EQ(ticks, ticked + 1);
    EXPECT_FALSE(eng().audio().allPaused());
    EXPECT_TRUE(music.isPlaying()) << "the music carried on where it was held";
}
