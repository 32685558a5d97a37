/*
 * Exercises a queue that hands closures to whichever thread calls drain. They are posted by many
 * threads at once, by a closure that is itself being drained, and by background work. Three tests
 * own a bare queue and drain it by hand, which fixes the moment closures run; the last posts to
 * the engine's own queue and lets a stepped frame do the draining.
 */
#include "engine/platform/time.h"
#include "engine/tasks/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

using engine::MainThreadQueue;

TEST(MainThreadQueue, ConcurrentProducersLoseNothingAndKeepEachProducersOrder) {
    MainThreadQueue queue;
    constexpr int kProducers = 8, kEach = 500;
    std::vector<std::vector<int>> seen(kProducers);  // touched only by drain, on this thread
    // Holds the producers in a spin until all eight threads exist, so their posts overlap instead
    // of one finishing before the next starts.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) queue.post([&seen, p, i] { seen[p].push_back(i); });
        });
    go = true;
    // Drain while the producers are still posting, as frames would.
    int drains = 0;
    // Sizes are read before the drain, so the pass that finds eight full lists still drains once
    // more.
    for (bool busy = true; busy; ++drains) {
        busy = false;
        for (auto& s : seen) busy |= s.size() < kEach;
        queue.drain();
    }
    for (auto& t : producers) t.join();
    queue.drain();
    EXPECT_EQ(queue.pending(), 0u);
    for (int p = 0; p < kProducers; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kEach)) << "producer " << p;
        // Only the order within one producer is checked; how the eight interleave is left open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}

TEST(MainThreadQueue, DrainRunsInQueuedOrderAndPostsDuringDrainWaitForTheNextFrame) {
    MainThreadQueue queue;
    std::vector<std::string> log;
    queue.post([&] {
        log.push_back("a");
        queue.post([&] { log.push_back("a-later"); });
    });
    queue.post([&] { throw std::runtime_error("broken action"); });
    queue.post([&] { log.push_back("b"); });
    engine::LogCapture capture;
    queue.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})) << "a failing action does not stop the rest";
    EXPECT_EQ(capture.count(engine::LogLevel::Error, "broken action"), 1u);
    // The one left is a-later, posted while the first drain ran; the closure that threw is not
    // kept for another try.
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(log.back(), "a-later");
    queue.drain();
    EXPECT_EQ(log.size(), 3u);
}

TEST(MainThreadQueue, BackgroundWorkRunsInOrderOffTheMainThreadAndHandsBack) {
    MainThreadQueue queue;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;  // written by the worker only, read after waitForBackground
    std::atomic<int> offMain{0};
    std::vector<int> handedBack;
    for (int i = 0; i < 20; ++i)
        queue.runInBackground([&, i] {
            order.push_back(i);
            if (std::this_thread::get_id() != mainId) ++offMain;
            queue.post([&handedBack, i] { handedBack.push_back(i); });
        });
    // Must come before order is read, as the worker fills that plain vector without a lock.
    queue.waitForBackground();
    EXPECT_EQ(offMain.load(), 20);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
    queue.drain();
    EXPECT_EQ(handedBack, order);
}

namespace {
class MainThreadQueueFrame : public fenroot::test::EngineFixture {};
}  // namespace

TEST_F(MainThreadQueueFrame, PostsFromAnotherThreadRunInTheNextFrameBeforeUpdates) {
    std::atomic<bool> ran{false};
    unsigned long long frameSeen = 0;
    std::thread other([&] {
        eng().mainThread().post([&] {
            ran = true;
            frameSeen = eng().time().frameCount;
        });
    });
    // Joining first means the post has certainly happened, so ran staying false shows that posting
    // alone runs nothing.
    other.join();
    EXPECT_FALSE(ran.load()) << "nothing runs before a frame";
    frames(1);
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(frameSeen, 0u) << "the queue runs before the clock moves for the frame";
}
