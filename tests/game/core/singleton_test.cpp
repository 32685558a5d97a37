/*
 * Checks that ISingleton builds its object on the first Instance call, gives racing threads the
 * same one, and stays empty after a constructor throws so that a later call can retry. The
 * counters are static and outlive a test, so each test resets its own before calling Instance.
 */
#include "game/core/ISingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game/core/GameApp.h"
#include "harness/game_fixture.h"

namespace {
struct Counted : ISingleton<Counted> {
    static inline std::atomic<int> built{0};
    Counted() { ++built; }
};
struct Flaky : ISingleton<Flaky> {
    static inline int attempts = 0;
    Flaky() {
        // The counter rises before the throw, so the failed attempt counts and the successful
        // retry makes it 2.
        if (++attempts == 1) throw std::runtime_error("first construction fails");
    }
};
class SingletonTest : public fenroot::test::GameFixture {};
}  // namespace

TEST_F(SingletonTest, ConcurrentFirstUseYieldsOneInstance) {
    Counted::built = 0;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element and nothing
    // reallocates.
    std::vector<Counted*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = Counted::Instance(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(Counted::built.load(), 1);
}

TEST_F(SingletonTest, AThrowingConstructorLeavesItEmptyAndTheNextCallRetries) {
    Flaky::attempts = 0;
    EXPECT_THROW(Flaky::Instance(), std::runtime_error);
    EXPECT_FALSE(Flaky::Exists());
    EXPECT_NE(Flaky::Instance(), nullptr);
    EXPECT_EQ(Flaky::attempts, 2);
}

TEST_F(SingletonTest, GameAppIsBuiltOnce) {
    using com::Tarnwick::game::GameApp;
    GameApp* a = GameApp::GetInstance();
    GameApp* b = GameApp::GetInstance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(GameApp::app, a);
    EXPECT_NE(GameApp::gameManager, nullptr);
}
