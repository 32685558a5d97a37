/*
 * Checks the static calls of AndroidHandle and TalkingHandle against native components that the
 * tests install in the NativeBridge. A test makes the calls, then reads back what the component
 * recorded or which callbacks ran. RecordingNative holds video requests until the test answers
 * them, while DesktopNative answers by itself from a parsed policy, which brings other threads
 * into play. The fixture puts the earlier component back at the end, so one test's component
 * doesn't reach the next.
 */
#include "game/platform/AndroidHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/native/desktop_native.h"
#include "engine/native/recording_native.h"
#include "engine/platform/log.h"
#include "game/platform/TalkingHandle.h"
#include "harness/engine_fixture.h"

namespace {
class AndroidHandleNativeTest : public fenroot::test::EngineFixture {
  protected:
    template <class C>
    std::shared_ptr<C> install(std::shared_ptr<C> native) {
        auto previous = engine::NativeBridge::install(native);
        // Only the first call saves what was installed. The last test installs four components in
        // a row; saving again would keep one of its own and restore that at the end.
        if (!saved_) previous_ = std::move(previous);
        saved_ = true;
        return native;
    }
    // Restoring in the destructor also covers a test body that an ASSERT has left early.
    ~AndroidHandleNativeTest() override { engine::NativeBridge::install(previous_); }
    std::shared_ptr<engine::NativeComponent> previous_;
    // A flag of its own, because a null previous_ can't tell "not saved yet" from "nothing was
    // installed before".
    bool saved_ = false;
};
}  // namespace

TEST_F(AndroidHandleNativeTest, EveryRequestReachesItsNativeMethodWithItsArguments) {
    auto native = install(std::make_shared<engine::RecordingNative>());
    engine::LogCapture log;
    AndroidHandle::ShowSplashAd();
    AndroidHandle::ShowInterstitialAd();
    AndroidHandle::ShowFullInterstitialAd();
    AndroidHandle::ShowBannerAd();
    AndroidHandle::HideBannerAd();
    AndroidHandle::ShowMrecAd();
    AndroidHandle::HideMrecAd();
    AndroidHandle::ShowToast("激励视频拉取失败...");
    AndroidHandle::JumpApp("com.example.more");
    // A list is joined with hyphens behind the prefix Fenroot, so APP and 进入游戏 arrive as
    // Fenroot-APP-进入游戏; a single string goes through unchanged.
    TalkingHandle::OnEvent({"APP", "进入游戏"});
    TalkingHandle::OnEvent({"noThanksBtn"});
    TalkingHandle::OnEvent("raw text");
    struct Expected {
        const char* cls;
        const char* method;
        std::vector<std::string> args;
    } expected[] = {
        {"AdHandle", "ShowSplashAd", {}},
        {"AdHandle", "ShowInterstitialAd", {}},
        {"AdHandle", "ShowFullInterstitialAd", {}},
        {"AdHandle", "ShowBannerAd", {}},
        {"AdHandle", "HideBannerAd", {}},
        {"AdHandle", "ShowMrecAd", {}},
        {"AdHandle", "HideMrecAd", {}},
        {"AdHandle", "ShowToast", {"激励视频拉取失败..."}},
        {"JumpAppHandle", "Jump", {"com.example.more"}},
        {"TalkingHandle", "OnEvent", {"Fenroot-APP-进入游戏"}},
        {"TalkingHandle", "OnEvent", {"Fenroot-noThanksBtn"}},
        {"TalkingHandle", "OnEvent", {"raw text"}},
    };
    const auto calls = native->calls();
    // Fatal on a mismatch, since the loop indexes expected by the number of recorded calls.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].className, expected[i].cls) << i;
        EXPECT_EQ(calls[i].method, expected[i].method) << i;
        EXPECT_EQ(calls[i].args, expected[i].args) << i;
    }
    EXPECT_EQ(log.count(engine::LogLevel::Info, "ShowToast++++++激励视频拉取失败..."), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "JumpApp++++++com.example.more"), 1u);
}

TEST_F(AndroidHandleNativeTest, TwoVideoRequestsKeepTheirOwnCallbacks) {
    auto native = install(std::make_shared<engine::RecordingNative>());
    engine::LogCapture log;
    // -1 means that no failure was reported, which keeps it apart from a real code such as 2.
    std::atomic<int> firstOk{0}, firstFail{-1}, secondOk{0}, secondFail{-1};
    AndroidHandle::ShowVideoAD([&] { ++firstOk; }, [&](std::int32_t c) { firstFail = c; });
    AndroidHandle::ShowVideoAD([&] { ++secondOk; }, [&](std::int32_t c) { secondFail = c; });
    ASSERT_EQ(native->calls("ShowVideoAD").size(), 2u);
    // Answers go out in the order of the requests: the success belongs to the first, the failure
    // with code 2 to the second. With a single shared callback slot, the second request would have
    // overwritten the first one's callbacks.
    native->succeedNext();
    native->failNext(2);
    EXPECT_EQ(firstOk.load(), 1);
    EXPECT_EQ(firstFail.load(), -1);
    EXPECT_EQ(secondOk.load(), 0);
    EXPECT_EQ(secondFail.load(), 2);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "视频播放完成，发放奖励"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "视频播放失败，不发放奖励"), 1u);
}

// The game's way with a result: the callback thread hands the work to the background step, which
// only forwards it to the main thread; a failure may ask for its toast from the callback thread.
TEST_F(AndroidHandleNativeTest, ResultsFromTheComponentThreadReachTheGameOnTheMainThread) {
    struct Case {
        const char* policy;
        int expectedCode;
        bool toast;
    } cases[] = {{"succeed", -1, false}, {"fail:1", 1, true}, {"fail:0", 0, true}, {"fail:2", 2, false}};
    for (const auto& c : cases) {
        engine::DesktopNativeConfig config;
        ASSERT_TRUE(engine::AdPolicy::parse(c.policy, config.policy));
        auto native = install(std::make_shared<engine::DesktopNative>(config));
        // Taken on the thread that runs the frames, to compare with the thread on which the posted
        // work runs.
        const auto mainId = std::this_thread::get_id();
        bool rewarded = false, reenabled = false;
        int code = -1;
        bool onMain = false;
        AndroidHandle::ShowVideoAD(
            [&] {
                engine::mainThread().runInBackground([&] {
                    engine::mainThread().post([&] {
                        rewarded = true;
                        onMain = std::this_thread::get_id() == mainId;
                    });
                });
            },
            [&](std::int32_t failCode) {
                if (failCode == 1) AndroidHandle::ShowToast("看完完整视频才可领取奖励...");
                if (failCode == 0) AndroidHandle::ShowToast("激励视频拉取失败...");
                // failCode is copied because this lambda runs after the callback has returned. The
                // other captures refer to locals of the loop body, which live until the frame
                // below has run.
                engine::mainThread().post([&, failCode] {
                    code = failCode;
                    reenabled = true;
                    onMain = std::this_thread::get_id() == mainId;
                });
            });
        // The order matters: the background step has to finish posting before the frame that runs
        // the posted work, or rewarded would still be false.
        eng().mainThread().waitForBackground();
        frames(1);
        EXPECT_EQ(rewarded, c.expectedCode == -1) << c.policy;
        EXPECT_EQ(reenabled, c.expectedCode != -1) << c.policy;
        EXPECT_EQ(code, c.expectedCode) << c.policy;
        EXPECT_TRUE(onMain) << c.policy;
        // Codes 1 and 0 ask for one toast; success and code 2 ask for none.
        EXPECT_EQ(native->toasts().size(), c.toast ? 1u : 0u) << c.policy;
    }
}
