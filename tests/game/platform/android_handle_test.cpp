/*
 * Follows requests from the game down to the native component and the answers back up to a panel.
 * The fixture tests install a recording component and check calls, arguments and callbacks at the
 * level of AndroidHandle. The RewardedVideo tests build a GameHarness themselves and go one level
 * higher: a request names a panel, its answer waits in a queue, and the next frame runs the
 * callback. Whether it still runs depends on the panel being open, the offer object still existing
 * and no newer request having replaced it.
 */
#include "game/platform/AndroidHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/native/desktop_native.h"
#include "engine/native/recording_native.h"
#include "engine/platform/log.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/PanelManager.h"
#include "game/ui/RewardedVideo.h"
#include "harness/game_fixture.h"
#include "harness/game_harness.h"

namespace {
// Runs on the game fixture, takes over the native bridge for one test and gives it back in the
// destructor.
class AndroidHandleNativeTest : public fenroot::test::GameFixture {
  protected:
    template <class C>
    std::shared_ptr<C> install(std::shared_ptr<C> native) {
        auto previous = engine::NativeBridge::install(native);
        // Remembers the component found at the first install, so that a further install in the
        // same test can't put the test's own in its place.
        if (!saved_) previous_ = std::move(previous);
        saved_ = true;
        return native;
    }
    ~AndroidHandleNativeTest() override { engine::NativeBridge::install(previous_); }
    std::shared_ptr<engine::NativeComponent> previous_;
    bool saved_ = false;
};
}  // namespace

TEST_F(AndroidHandleNativeTest, EveryRequestReachesItsNativeMethodWithItsArguments) {
    // Installed ahead of the first call, as the recording has to begin with ShowSplashAd for the
    // indices below to match.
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
    // The three OnEvent calls cover a list of two, a list of one and a plain string: only the
    // lists get the Fenroot- prefix, with hyphens between their items.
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
    // Extra or missing calls stop the test here, before the loop could run past expected.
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
    // Separate values for the two requests make a mix-up visible: a callback delivered to the
    // wrong one would change a value that has to stay 0 or -1.
    std::atomic<int> firstOk{0}, firstFail{-1}, secondOk{0}, secondFail{-1};
    AndroidHandle::ShowVideoAD([&] { ++firstOk; }, [&](std::int32_t c) { firstFail = c; });
    AndroidHandle::ShowVideoAD([&] { ++secondOk; }, [&](std::int32_t c) { secondFail = c; });
    // Both requests must be open at the same time before the first answer; answered one by one,
    // they would prove nothing about separate callbacks.
    ASSERT_EQ(native->calls("ShowVideoAD").size(), 2u);
    native->succeedNext();
    native->failNext(2);
    EXPECT_EQ(firstOk.load(), 1);
    EXPECT_EQ(firstFail.load(), -1);
    EXPECT_EQ(secondOk.load(), 0);
    EXPECT_EQ(secondFail.load(), 2);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "视频播放完成，发放奖励"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "视频播放失败，不发放奖励"), 1u);
}

// The game's way with a result (a panel's RewardedVideo): the answer comes on the ad service's
// thread and is only queued there; the panel's work runs on the main thread at the next frame, with
// the failure toast of its code in the player's language; an answer for a panel that has closed
// meanwhile is dropped.
TEST(RewardedVideoResults, ReachThePanelOnTheMainThreadOrNotAtAll) {
    using com::Tarnwick::UI::PANEL_NAME;
    // An empty toast means that none may appear. The -1 in expectedCode is also the value
    // failedWith keeps when no failure arrives.
    struct Case {
        const char* policy;
        int expectedCode;  // -1: success
        const char* toast;
    } cases[] = {{"succeed", -1, ""},
                 {"fail:1", 1, "Watch the entire video to receive the reward..."},
                 {"fail:0", 0, "Incentive video pull failure..."},
                 {"fail:2", 2, ""}};
    for (const auto& c : cases) {
        // The ad policy belongs to the harness options, so it has to be parsed before the harness
        // is built. A new harness for each case keeps the toasts from adding up.
        fenroot::test::HarnessOptions o;
        ASSERT_TRUE(engine::AdPolicy::parse(c.policy, o.ads));
        fenroot::test::GameHarness h(o);
        h.frames(1);
        Panel* home = PanelManager::Instance()->panel(PANEL_NAME::choosePanel);
        ASSERT_NE(home, nullptr);
        const auto mainId = std::this_thread::get_id();
        int rewarded = 0, failedWith = -1;
        // Starts true and can only be cleared, so one callback on the wrong thread is enough to
        // fail. Whether a callback ran at all is left to the two values above.
        bool onMain = true;
        RewardedVideo video;
        video.request(
            *home,
            [&] {
                ++rewarded;
                onMain &= std::this_thread::get_id() == mainId;
            },
            [&](int code) {
                failedWith = code;
                onMain &= std::this_thread::get_id() == mainId;
            });
        // The sum is 0 only if neither callback has run: the comparison adds 1 once a failure has
        // arrived.
        EXPECT_EQ(rewarded + (failedWith != -1), 0) << c.policy << ": nothing runs before the frame";
        // The request counts as pending until a frame has delivered its answer; after that,
        // success and failure alike clear the state.
        EXPECT_TRUE(video.pending()) << c.policy;
        h.frames(1);
        // Counting instead of setting a flag makes a reward given twice fail as well.
        EXPECT_EQ(rewarded, c.expectedCode == -1 ? 1 : 0) << c.policy;
        EXPECT_EQ(failedWith, c.expectedCode) << c.policy;
        EXPECT_TRUE(onMain) << c.policy;
        EXPECT_FALSE(video.pending()) << c.policy;
        const auto toasts = h.toasts();
        // Looks at the first character, which is the terminator when the text is empty.
        if (*c.toast) {
            ASSERT_EQ(toasts.size(), 1u) << c.policy;
            EXPECT_EQ(toasts[0], c.toast);
        } else {
            EXPECT_TRUE(toasts.empty()) << c.policy;
        }
    }

    // Answered after the panel closed: nothing of the panel runs.
    fenroot::test::GameHarness h;
    // The recording component takes over from the harness's own, so the answer is held back until
    // the test has closed the panel.
    auto ads = std::make_shared<engine::RecordingNative>();
    auto previous = engine::NativeBridge::install(ads);
    Panel* home = PanelManager::Instance()->panel(PANEL_NAME::choosePanel);
    ASSERT_NE(home, nullptr);
    int rewarded = 0;
    RewardedVideo video;
    // The failure callback may be left out.
    video.request(*home, [&] { ++rewarded; });
    // Closing between the request and its answer is the order under test.
    PanelManager::Instance()->hideUI(PANEL_NAME::choosePanel);
    ASSERT_TRUE(ads->succeedNext());
    // Without these frames the count would be 0 merely because nothing had been delivered yet.
    h.frames(2);
    EXPECT_EQ(rewarded, 0);
    engine::NativeBridge::install(previous);
}

// Only the pending request of an offer that is still there counts: a second request makes the
// first one's answer count for nothing, and an offer that has gone (with what its callbacks would
// touch) is not reached by the answer to its request.
TEST(RewardedVideoResults, CountOnlyForThePendingRequestOfAnOfferStillThere) {
    using com::Tarnwick::UI::PANEL_NAME;
    fenroot::test::GameHarness h;
    auto ads = std::make_shared<engine::RecordingNative>();
    auto previous = engine::NativeBridge::install(ads);
    h.frames(1);
    Panel* home = PanelManager::Instance()->panel(PANEL_NAME::choosePanel);
    ASSERT_NE(home, nullptr);
    // Declared ahead of the offers whose callbacks write to it; its entries show which callbacks
    // ran and in what order.
    std::vector<std::string> ran;
    RewardedVideo video;
    {
        // Destroyed at the end of the block while its request is still open with the component.
        auto gone = std::make_unique<RewardedVideo>();
        gone->request(*home, [&] { ran.push_back("gone"); });
    }
    video.request(*home, [&] { ran.push_back("first"); });
    video.request(
        *home, [&] { ran.push_back("second"); },
        [&](int code) { ran.push_back("second failed " + std::to_string(code)); });
    // Neither destroying an offer nor replacing a request withdraws it from the component, so all
    // three still wait and the late answers really arrive.
    ASSERT_EQ(ads->pendingResults(), 3u);
    ASSERT_TRUE(ads->succeedNext());  // the offer that went
    ASSERT_TRUE(ads->succeedNext());  // replaced by the second request
    h.frames(1);
    EXPECT_TRUE(ran.empty());
    // The two stale answers must not clear the pending state, which by now belongs to the second
    // request.
    EXPECT_TRUE(video.pending());
    // The third answer meets the live request, so its failure callback runs with code 1.
    ASSERT_TRUE(ads->failNext(1));
    h.frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"second failed 1"});
    EXPECT_FALSE(video.pending());
    const auto toasts = ads->calls("ShowToast");
    // Three answers lead to one toast, since only the live failure asks for one.
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].args, std::vector<std::string>{"Watch the entire video to receive the reward..."});
    engine::NativeBridge::install(previous);
}
