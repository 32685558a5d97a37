/*
 * Follows the result of a native call back to its listener in three situations: no component
 * installed, a component that records calls and answers on demand, and one that answers four times
 * from two threads. Each test holds a ScopedNativeComponent that decides which component its calls
 * reach, and CountingListener tallies what comes back. The tallies are read straight after the
 * triggering call returns, so the tests rely on delivery being finished by then, even when it ran
 * on another thread.
 */
#include "engine/platform/native_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/native/recording_native.h"
#include "engine/platform/log.h"

namespace {
struct CountingListener : engine::NativeListener {
    // Atomic because results are counted on other threads and read on the test's. lastCode starts
    // at -1 so that a delivered code of 0 differs from no failure at all.
    std::atomic<int> succeeded{0}, failed{0}, lastCode{-1};
    std::atomic<std::thread::id> thread{};
    void SucceedCb() override {
        ++succeeded;
        thread = std::this_thread::get_id();
    }
    void FailCb(int code) override {
        ++failed;
        lastCode = code;
        thread = std::this_thread::get_id();
    }
};

// Delivers both results, twice, from two threads at once.
struct UnrulyNative : engine::NativeComponent {
    // Both threads are joined before returning, so all four deliveries are over once the call is.
    // Which one comes first is up to the scheduler.
    bool handle(const engine::NativeCall&, std::shared_ptr<engine::NativeListener> l) override {
        std::thread a([l] {
            l->SucceedCb();
            l->FailCb(1);
        });
        std::thread b([l] {
            l->FailCb(0);
            l->SucceedCb();
        });
        a.join();
        b.join();
        return true;
    }
};
}  // namespace

TEST(NativeBridge, WithoutAComponentCallsAreLoggedAndAListenerHearsNoFill) {
    engine::ScopedNativeComponent none(nullptr);
    engine::LogCapture log;
    auto listener = std::make_shared<CountingListener>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, listener);
    engine::NativeBridge::callStatic("AdHandle", "ShowBannerAd");
    EXPECT_EQ(listener->failed.load(), 1);
    EXPECT_EQ(listener->lastCode.load(), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "native AdHandle.ShowBannerAd: no native component"), 1u);
}

TEST(NativeBridge, RequestsKeepTheirOwnListenersAndResultsComeFromAnotherThread) {
    auto native = std::make_shared<engine::RecordingNative>();
    engine::ScopedNativeComponent installed(native);
    auto first = std::make_shared<CountingListener>(), second = std::make_shared<CountingListener>();
    engine::NativeClass ads("AdHandle");
    ads.callStatic("ShowVideoAD", {}, first);
    ads.callStatic("ShowVideoAD", {}, second);
    ads.callStatic("ShowToast", {"hello"});
    ASSERT_EQ(native->calls("ShowToast").size(), 1u);
    EXPECT_EQ(native->calls("ShowToast")[0].args, std::vector<std::string>{"hello"});
    EXPECT_EQ(native->pendingResults(), 2u);
    ASSERT_TRUE(native->failNext(1));
    // Results go out in request order: failNext answered the first call, this answers the second,
    // and a third finds nothing pending.
    ASSERT_TRUE(native->succeedNext());
    EXPECT_FALSE(native->succeedNext());
    EXPECT_EQ(first->failed.load(), 1);
    EXPECT_EQ(first->succeeded.load(), 0);
    EXPECT_EQ(second->succeeded.load(), 1);
    EXPECT_EQ(second->failed.load(), 0);
    EXPECT_NE(second->thread.load(), std::this_thread::get_id());
}

TEST(NativeBridge, OnlyTheFirstResultOfACallGetsThrough) {
    engine::ScopedNativeComponent installed(std::make_shared<UnrulyNative>());
    engine::LogCapture log;
    auto listener = std::make_shared<CountingListener>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, listener);
    // Only the sum is fixed, since either kind may win the race. Four deliveries less the one let
    // through leave three warnings.
    EXPECT_EQ(listener->succeeded.load() + listener->failed.load(), 1);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "second result"), 3u);
}
