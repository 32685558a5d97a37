/*
 * Runs DesktopNative through the static bridge as game code does, calling it by class and method
 * name, then checks what came of it in the listener's result, the engine's suspended state, the
 * overlay draw list, the log and the analytics file. Answers cross threads: a listener notes its
 * result on the answering thread and posts the game's share to the main thread, where a frame runs
 * it. A test therefore has to run frames to see posted work or to come out from under an ad. The
 * fixture keeps the component found at the first install and puts it back when the test ends.
 */
#include "engine/native/desktop_native.h"
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"
#include "engine/tasks/main_thread.h"
#include "harness/engine_fixture.h"

using engine::AdPolicy;
using engine::DesktopNative;
using engine::DesktopNativeConfig;

namespace {
// Hands its result to the main thread, as the game's listeners must.
struct GameListener : engine::NativeListener {
    // -100 means not answered yet. The results expected here are 0 or more, so a listener nobody
    // answers fails its check. Atomic, because the answering thread writes it and the test reads
    // it.
    std::atomic<int> result{-100};  // 100 = success, else the failure code
    // Stays false until an answer comes from another thread, so an unanswered listener fails this
    // check as well.
    std::atomic<bool> offMainThread{false};
    // Belongs to the test and has to outlive the posted work that writes to it. Left null, the
    // result is noted but nothing is recorded on the main thread.
    std::vector<int>* applied = nullptr;  // main thread only
    // Taken when the listener is made, so listeners must be constructed on the test's own thread,
    // even those that are answered or used elsewhere.
    std::thread::id mainThread = std::this_thread::get_id();
    void note(int r) {
        result = r;
        offMainThread = std::this_thread::get_id() != mainThread;
        // Copied to a local so that the posted work captures the pointer and not the listener,
        // which may be gone by the time a frame runs it: one test below passes a listener it keeps
        // no hold on.
        auto* out = applied;
        engine::mainThread().post([out, r] {
            if (out) out->push_back(r);
        });
    }
    void SucceedCb() override { note(100); }
    void FailCb(int code) override { note(code); }
};

// Lets a test put several DesktopNative instances in the bridge one after another and still leaves
// the bridge as it was found.
class DesktopNativeTest : public fenroot::test::EngineFixture {
  protected:
    // Returns the instance so that a test can question it directly as well as through the bridge.
    // A caller that keeps the result also keeps a replaced instance alive.
    std::shared_ptr<DesktopNative> install(DesktopNativeConfig config) {
        auto native = std::make_shared<DesktopNative>(std::move(config));
        auto previous = engine::NativeBridge::install(native);
        // Only the first install meets the component from before the test. On later calls the
        // previous one is this test's own, and the local reference to it is let go of at the
        // return.
        if (!saved_) previous_ = std::move(previous);
        saved_ = true;
        return native;
    }
    // Runs before the base fixture's destructor, so the test's component is taken out while the
    // engine fixture still stands.
    ~DesktopNativeTest() override { engine::NativeBridge::install(previous_); }

    // Runs frames until the engine is no longer suspended (a bounded number, each a real millisecond).
    void framesUntilResumed() {
        // Checks before each frame, so no frame runs after the one that ends the suspension; the
        // tests that compare game time exactly depend on that. The limit turns a hang into a
        // failed check.
        for (int i = 0; i < 5000 && eng().suspended(); ++i) {
            frames(1);
            // Headless frames take almost no real time, while the answering thread needs some to
            // deliver.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure here leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_FALSE(eng().suspended());
    }
    std::shared_ptr<engine::NativeComponent> previous_;
    // A separate flag, because the bridge may have held nothing at first and a null previous_
    // could not tell that from not saved yet.
    bool saved_ = false;
};
}  // namespace

TEST(NativeAdPolicy, ParsesTheCommandLineForms) {
    // For a refused text the kind and code columns are not looked at.
    struct Case {
        const char* text;
        bool ok;
        AdPolicy::Kind kind;
        int code;
    } cases[] = {{"interactive", true, AdPolicy::Kind::Interactive, 0},
                 {"succeed", true, AdPolicy::Kind::Succeed, 0},
                 {"fail:0", true, AdPolicy::Kind::Fail, 0},
                 {"fail:1", true, AdPolicy::Kind::Fail, 1},
                 {"fail:-3", false, {}, 0},  // codes are 0 or more
                 {"fail:", false, {}, 0},
                 {"fail:x", false, {}, 0},
                 {"fail:1x", false, {}, 0},
                 {"Succeed", false, {}, 0},
                 {"", false, {}, 0}};
    EXPECT_EQ(DesktopNativeConfig::forRun(true).policy.kind, AdPolicy::Kind::Interactive);
    EXPECT_EQ(DesktopNativeConfig::forRun(false).policy.kind, AdPolicy::Kind::Succeed);
    EXPECT_EQ(DesktopNativeConfig::forRun(true, "fail:1").policy.code, 1);
    // "later" is no policy, so the run keeps the default for its mode, here Succeed.
    EXPECT_EQ(DesktopNativeConfig::forRun(false, "later").policy.kind, AdPolicy::Kind::Succeed);
    EXPECT_EQ(DesktopNativeConfig::forRun(false).resultDelay, 0.0);  // headless answers at once
    EXPECT_GT(DesktopNativeConfig::forRun(true, "succeed").resultDelay, 0.0);
    for (const auto& c : cases) {
        // 42 is a code no good case gives. "succeed" must therefore set the code to 0 itself, and
        // a refused text that wrote anything to the code would show.
        AdPolicy p{AdPolicy::Kind::Succeed, 42};
        EXPECT_EQ(AdPolicy::parse(c.text, p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(p.kind, c.kind) << c.text;
            EXPECT_EQ(p.code, c.code) << c.text;
            // The description is the text that was parsed: "fail:1" becomes Fail with code 1 and
            // is described as "fail:1" again.
            EXPECT_EQ(p.describe(), c.text);
        } else {
            EXPECT_EQ(p.code, 42) << "left untouched: " << c.text;
        }
    }
}

TEST_F(DesktopNativeTest, ScriptedVideosAnswerFromAnotherThreadBeforeTheCallReturns) {
    struct Case {
        const char* policy;
        int expected;
    } cases[] = {{"succeed", 100}, {"fail:0", 0}, {"fail:1", 1}, {"fail:2", 2}};
    for (const auto& c : cases) {
        DesktopNativeConfig config;
        ASSERT_TRUE(AdPolicy::parse(c.policy, config.policy));
        install(config);
        std::vector<int> applied;
        auto listener = std::make_shared<GameListener>();
        listener->applied = &applied;
        const double before = eng().time().unscaledTime;
        engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, listener);
        EXPECT_EQ(listener->result.load(), c.expected) << c.policy << ": delivered before the call returned";
        EXPECT_TRUE(listener->offMainThread.load()) << c.policy;
        EXPECT_FALSE(eng().suspended());
        EXPECT_TRUE(applied.empty()) << "game work waits for the main-thread pass";
        // Runs the posted push_back. It has to happen within this turn of the loop, since
        // `applied` ends with it.
        frames(1);
        EXPECT_EQ(applied, std::vector<int>{c.expected}) << c.policy;
        EXPECT_NEAR(eng().time().unscaledTime - before, 1.0 / 60.0, 1e-9)
            << "one frame, whatever the thread took";
    }
}

TEST_F(DesktopNativeTest, InteractiveVideoSuspendsTheGameUntilItsResultIsDelivered) {
    // No policy is set: the default one shows the video on the screen and suspends the game.
    DesktopNativeConfig config;
    // About three frames of 1/60 s.
    config.videoSeconds = 0.05;
    auto native = install(config);
    std::vector<int> applied;
    auto watched = std::make_shared<GameListener>();
    watched->applied = &applied;
    frames(3);
    // Read right before the call, so that any game time passing under the video would show in the
    // comparison below.
    const double gameTime = eng().time().time;
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, watched);
    EXPECT_TRUE(eng().suspended());
    EXPECT_TRUE(eng().audio().allPaused());
    EXPECT_TRUE(native->screenShowing());
    framesUntilResumed();
    EXPECT_EQ(watched->result.load(), 100) << "watched to the end";
    EXPECT_TRUE(watched->offMainThread.load());
    EXPECT_DOUBLE_EQ(eng().time().time, gameTime) << "no game time passes under the video";
    EXPECT_FALSE(eng().audio().allPaused());
    // The answer came from another thread, so its push waits for a main-thread pass; this frame
    // makes sure there was one.
    frames(1);
    EXPECT_EQ(applied, std::vector<int>{100});

    // Closed early by its close control: a real press on it, through the input the backend feeds.
    native = install([] {
        DesktopNativeConfig c;
        // 60 s is 3600 frames, far more than the few run before the close control is pressed.
        c.videoSeconds = 60;
        return c;
    }());
    auto closed = std::make_shared<GameListener>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, closed);
    // Turned away with 0 inside the call itself, with no frame run. The first video goes on
    // showing and keeps its own listener.
    auto second = std::make_shared<GameListener>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, second);
    EXPECT_EQ(second->result.load(), 0) << "no second video while one shows";
    frames(2);
    EXPECT_TRUE(eng().suspended());
    engine::OverlayDrawList overlay;
    engine::buildNativeOverlay(eng().screen(), overlay);
    const auto close =
        std::find_if(overlay.items.begin(), overlay.items.end(), [](const auto& i) { return i.text == "×"; });
    // Fatal, because the next line reads through the iterator.
    ASSERT_NE(close, overlay.items.end());
    // The middle of the control. The overlay's rectangles and the pointer share one coordinate
    // space, so no conversion is needed.
    const float cx = close->rect.x + close->rect.width / 2, cy = close->rect.y + close->rect.height / 2;
    eng().input().pointerDown(cx, cy);
    frames(3);
    EXPECT_TRUE(eng().suspended()) << "the close control acts when the finger lifts";
    eng().input().pointerUp(cx, cy);
    framesUntilResumed();
    // 1 tells a video closed early from one watched to the end, which would give 100. The
    // difference matters, as framesUntilResumed allows 5000 frames and the video would run out
    // after 3600.
    EXPECT_EQ(closed->result.load(), 1);
    EXPECT_FALSE(eng().input().getMouseButton(0));
    EXPECT_FALSE(eng().input().getMouseButtonUp(0)) << "the release stayed with the ad";
}

TEST_F(DesktopNativeTest, ScreensAndToastsKeepTheFramesTimeNotTheWallClock) {
    // The headless frames run far faster than real time: only the frames' own time can end the
    // video after one second's worth of them.
    DesktopNativeConfig config;
    // 60 frames of 1/60 s.
    config.videoSeconds = 1.0;
    config.toastSeconds = 0.5;
    auto native = install(config);
    auto watched = std::make_shared<GameListener>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, watched);
    auto showsText = [&](std::string_view text) {
        engine::OverlayDrawList overlay;
        engine::buildNativeOverlay(eng().screen(), overlay);
        return std::any_of(overlay.items.begin(), overlay.items.end(),
                           [&](const auto& i) { return i.text == text; });
    };
    // Half the video is gone, and the 0.5 s left is shown rounded up to 1 s.
    frames(30);
    EXPECT_TRUE(showsText("Reward in 1 s"));
    frames(29);
    EXPECT_TRUE(native->screenShowing()) << "59 frames are less than a second";
    int more = 0;
    for (; more < 1000 && eng().suspended(); ++more) {
        frames(1);
        // The first three turns run at full speed, enough to take the video past its 60th frame.
        // After that each turn gives the answering thread a real millisecond.
        if (more > 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the delivery thread
    }
    EXPECT_FALSE(eng().suspended());
    EXPECT_LT(more, 500) << "the video ended on the frames' time, not after a second of wall time";
    EXPECT_EQ(watched->result.load(), 100);

    // A toast goes after its time on the unscaled clock, even while the game is paused.
    eng().time().timeScale = 0;
    engine::NativeBridge::callStatic("AdHandle", "ShowToast", {"paused"});
    // The toast lasts 0.5 s, or 30 frames: after 27 it still shows, after 33 it is gone.
    frames(27);
    EXPECT_TRUE(showsText("paused"));
    frames(6);
    EXPECT_FALSE(showsText("paused"));
}

TEST_F(DesktopNativeTest, FullScreenAdsAreCappedBannersToggleToastsAndJumpsAreKept) {
    DesktopNativeConfig scripted;
    scripted.policy = AdPolicy{AdPolicy::Kind::Succeed, 0};
    auto native = install(scripted);
    engine::NativeClass ads("AdHandle");
    // The calls come at 0 s, 0 s, 59 s and 60.5 s. The first is shown, the next two fall within
    // its minute and are skipped, the last is shown: two of each. Both kinds of ad share the one
    // cap, and a skipped call does not start the minute again, or the last, 1.5 s after a skip,
    // would be skipped too.
    ads.callStatic("ShowFullInterstitialAd");
    ads.callStatic("ShowInterstitialAd");
    seconds(59);
    ads.callStatic("ShowFullInterstitialAd");
    seconds(1.5);
    ads.callStatic("ShowFullInterstitialAd");
    EXPECT_EQ(native->interstitialsShown(), 2);
    EXPECT_EQ(native->interstitialsSkipped(), 2);
    EXPECT_FALSE(eng().suspended()) << "scripted runs show no card";

    ads.callStatic("ShowBannerAd");
    EXPECT_TRUE(native->bannerVisible());
    engine::OverlayDrawList overlay;
    engine::buildNativeOverlay(eng().screen(), overlay);
    ASSERT_FALSE(overlay.items.empty());
    EXPECT_EQ(overlay.items[0].rect.y, 0.0f) << "the banner sits at the bottom";
    EXPECT_EQ(overlay.items[0].rect.width, 720.0f);
    ads.callStatic("HideBannerAd");
    EXPECT_FALSE(native->bannerVisible());

    // Called from a thread other than the main one, and joined first so that the toast is there
    // when the overlay is built.
    std::thread([&] { ads.callStatic("ShowToast", {"看完完整视频才可领取奖励..."}); }).join();
    engine::buildNativeOverlay(eng().screen(), overlay);
    EXPECT_TRUE(std::any_of(overlay.items.begin(), overlay.items.end(),
                            [](const auto& i) { return i.text == "看完完整视频才可领取奖励..."; }));
    EXPECT_EQ(native->toasts(), std::vector<std::string>{"看完完整视频才可领取奖励..."});

    engine::LogCapture log;
    engine::NativeBridge::callStatic("JumpAppHandle", "Jump", {"com.example.other"});
    EXPECT_TRUE(log.contains("com.example.other"));
    // An unknown method costs a warning that names the class and the method; the caller goes on.
    engine::NativeBridge::callStatic("AdHandle", "ShowRocket");
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "AdHandle.ShowRocket: no such native method"), 1u);
}

TEST_F(DesktopNativeTest, InteractiveCardsCloseThemselvesOrAtAClickAndKeepToTheirCap) {
    // Nobody touches: the card goes by itself after its few seconds.
    DesktopNativeConfig config;
    config.cardSeconds = 0.05;
    auto native = install(config);
    engine::NativeBridge::callStatic("AdHandle", "ShowFullInterstitialAd");
    EXPECT_TRUE(eng().suspended());
    framesUntilResumed();
    EXPECT_FALSE(native->screenShowing());

    // A click anywhere on it closes it at once, when the finger lifts; the click stays with the ad.
    config.cardSeconds = 60;
    native = install(config);
    engine::NativeBridge::callStatic("AdHandle", "ShowSplashAd");
    frames(2);
    EXPECT_TRUE(native->screenShowing());
    const double gameTime = eng().time().time;
    eng().input().pointerDown(200, 300);
    frames(3);
    EXPECT_TRUE(eng().suspended()) << "it closes when the finger lifts";
    eng().input().pointerUp(200, 300);
    framesUntilResumed();
    EXPECT_DOUBLE_EQ(eng().time().time, gameTime) << "the click was the ad's: no game frame ran with it";

    // A fresh instance, with its own count of skipped ads starting at 0.
    native = install(config);
    engine::NativeBridge::callStatic("AdHandle", "ShowSplashAd");
    // A card has no listener to answer, so closing it resumes the game at once, with no frame run.
    // The video tests have to run frames after a close.
    native->pressClose();
    EXPECT_FALSE(native->screenShowing());
    EXPECT_FALSE(eng().suspended());
    // The splash counts towards the cap although it was asked for by another method.
    engine::NativeBridge::callStatic("AdHandle", "ShowInterstitialAd");
    EXPECT_FALSE(eng().suspended()) << "within a minute of the last card: skipped";
    EXPECT_EQ(native->interstitialsSkipped(), 1);
}

TEST_F(DesktopNativeTest, AVideoOfferedByAToastKeepsItAsItsCaption) {
    DesktopNativeConfig config;
    config.videoSeconds = 60;
    auto native = install(config);
    engine::NativeBridge::callStatic("AdHandle", "ShowToast", {"Watch to get a black hole"});
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, std::make_shared<GameListener>());
    engine::OverlayDrawList overlay;
    for (int i = 0; i < 3; ++i) {  // the whole video long, not only the toast's two seconds
        frames(1);
        engine::buildNativeOverlay(eng().screen(), overlay);
        // Exactly one: the text must not be drawn both as a toast and as the video's caption.
        EXPECT_EQ(std::count_if(overlay.items.begin(), overlay.items.end(),
                                [](const auto& item) { return item.text == "Watch to get a black hole"; }),
                  1);
    }
    // Ends the video by hand, since its 60 s would outlast the test.
    native->pressClose();
    framesUntilResumed();
}

TEST_F(DesktopNativeTest, GoingWhileAVideoShowsStillAnswersItsCaller) {
    auto listener = std::make_shared<GameListener>();
    {
        // The inner scope matters: `native` holds a reference too, so the first instance can go
        // only when the scope closes, not at the second install.
        auto native = install(DesktopNativeConfig{});
        engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, listener);
        EXPECT_TRUE(eng().suspended());
        install(DesktopNativeConfig{});
    }
    // No frame has run since the video began, so the answer and the resume were both done by the
    // time the scope closed. The caller gets 1, as for a video closed early.
    EXPECT_EQ(listener->result.load(), 1);
    EXPECT_TRUE(listener->offMainThread.load());
    EXPECT_FALSE(eng().suspended());
}

TEST_F(DesktopNativeTest, AnalyticsEventsAreAppendedAsJsonLines) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fenroot_native_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng().settings().setDataDir(dir);
    // With no dataDir of its own the component takes the folder from the settings. The second
    // install names the same folder outright, so both events must land in one file.
    install(DesktopNativeConfig{});  // the settings' data folder
    engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {"Fenroot-APP-进入游戏"});
    DesktopNativeConfig config;
    config.dataDir = dir;
    install(config);  // a later run appends to the same file
    // The quotes and the newline have to be escaped, or this event would break its JSON or spread
    // over two lines.
    engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {"Fenroot-setBtn-\"quoted\"\n"});
    std::ifstream in(dir / DesktopNative::kAnalyticsFile);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "Fenroot-APP-进入游戏");
    EXPECT_EQ(lines[1]["text"], "Fenroot-setBtn-\"quoted\"\n");
    // The time itself differs from run to run, so only its length is compared: 24 characters, down
    // to the milliseconds and the Z.
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), std::string("2026-01-01T00:00:00.000Z").size());
    std::filesystem::remove_all(dir);
}

// The disk takes part of a write, then is full.
struct ShortWrites : engine::files::FileOps {
    ssize_t write(int fd, const void* data, std::size_t size) const override {
        // The bytes really go into the file, and a longer write comes back as 7. The component
        // thus has a part line to take off again, not just an error to report.
        return FileOps::write(fd, data, size > 7 ? 7 : size);
    }
};

TEST_F(DesktopNativeTest, AnalyticsAppendsWholeLinesOrNothingAndReadersSkipATornLastLine) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fenroot_native_full_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / DesktopNative::kAnalyticsFile;
    auto contents = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    DesktopNativeConfig config;
    config.dataDir = dir;
    install(config);
    engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {"Fenroot-APP-进入游戏"});
    // The file with one good line, to be matched byte for byte after the failed writes.
    const std::string whole = contents();

    // A full disk: the event's part line comes off again, one warning says so for the run.
    ShortWrites full;
    DesktopNativeConfig failing = config;
    // The config holds a plain pointer, so `full` has to outlive the instance that uses it;
    // install(config) further down replaces that instance in time.
    failing.fileOps = &full;
    engine::LogCapture log;
    install(failing);
    engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {"Fenroot-开始游戏"});
    engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {"Fenroot-复活"});
    EXPECT_EQ(contents(), whole);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "analytics: cannot append to"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "writing stopped after 7 of"), 1u);

    // A torn last line (a power cut in an earlier run, cut inside a character): the next event
    // does not join it, and a reader skips it.
    std::ofstream(file, std::ios::app | std::ios::binary)
        << R"({"time": "2026-01-01T00:00:00.000Z", "text": "Fenroot-)"
        << "\xE5\xBC";
    // Set by each read, not added to: it is 1 after the first read and 0 after the second.
    std::size_t skipped = 0;
    EXPECT_EQ(DesktopNative::readEventLog(file, &skipped), std::vector<std::string>{"Fenroot-APP-进入游戏"});
    EXPECT_EQ(skipped, 1u);
    install(config);
    engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {"Fenroot-结算"});
    EXPECT_EQ(DesktopNative::readEventLog(file, &skipped),
              (std::vector<std::string>{"Fenroot-APP-进入游戏", "Fenroot-结算"}));
    // 0 means the torn piece was taken off before the new event went in. Had it only been closed
    // with a newline, it would still count as a skipped line.
    EXPECT_EQ(skipped, 0u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "ended inside a line"), 1u);
    std::filesystem::remove_all(dir);
}

// A disk that is full while `full` is set: nothing of a write goes in.
struct DiskFullWhile : engine::files::FileOps {
    // Switched by the test while the component is in use, so one instance meets the disk working,
    // full and working again.
    bool full = false;
    ssize_t write(int fd, const void* data, std::size_t size) const override {
        if (!full) return FileOps::write(fd, data, size);
        // Fails the way the system call does, -1 with errno set; the log line checked below
        // carries the text for this error.
        errno = ENOSPC;
        return -1;
    }
};

TEST_F(DesktopNativeTest, TheAnalyticsFileKeptOpenTakesEventsAgainAfterAFailedWrite) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fenroot_native_open_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / DesktopNative::kAnalyticsFile;
    DiskFullWhile disk;
    DesktopNativeConfig config;
    config.dataDir = dir;
    config.fileOps = &disk;
    engine::LogCapture log;
    // The one instance for the whole test: a new install here would open the file afresh and prove
    // nothing about the one kept open.
    auto native = install(config);
    auto send = [](std::string text) {
        engine::NativeBridge::callStatic("TalkingHandle", "OnEvent", {text});
    };
    // Quotes, a backslash, a newline, a tab and a bare control character, each of which JSON must
    // escape, among characters of more than one byte.
    const std::string odd = "Fenroot-\"引号\"\\\n\t\x01-终";
    send(odd);
    disk.full = true;
    send("Fenroot-lost-1");
    send("Fenroot-lost-2");
    disk.full = false;
    // The two bytes begin a three-byte character that never ends. The hyphen also stops the hex
    // escape, which would otherwise take in the "af" of "after".
    send("Fenroot-\xE5\xBC-after");  // not UTF-8: written with a replacement character
    send("Fenroot-结算");

    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Five events sent, two of them lost while the disk was full.
    ASSERT_EQ(lines.size(), 3u);
    // Each line is what the JSON writer makes of the event.
    for (const std::string& line : lines) {
        const auto json = nlohmann::json::parse(line);
        // Parsing the line and dumping it again must give the same bytes, so key order, spacing
        // and escapes all match the library's own output.
        EXPECT_EQ(line, json.dump()) << line;
    }
    EXPECT_EQ(nlohmann::json::parse(lines[0])["text"], odd);
    // The broken pair becomes a single U+FFFD, three bytes in UTF-8, and the text around it is
    // kept.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["text"], "Fenroot-\xEF\xBF\xBD-after");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["text"], "Fenroot-结算");
    // Two events were lost in a row but only the first is warned about; the first write that works
    // again ends the spell with one Info line.
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "analytics: cannot append to"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "No space left on device"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "is written again"), 1u);
    // Every event is kept for readers, the lost ones too.
    EXPECT_EQ(native->analyticsEvents().size(), 5u);
    std::filesystem::remove_all(dir);
}

TEST_F(DesktopNativeTest, AVideoEndsWhenItIsOverWhateverThePointerDoes) {
    DesktopNativeConfig config;
    config.videoSeconds = 0.05;
    auto native = install(config);
    // The finger that dragged onto a prop is still down when the video comes, and cannot lift:
    // nothing under the video runs.
    eng().input().pointerDown(360, 640);
    // Lets the press take effect before the video comes, so the finger counts as held when the
    // game is suspended.
    frames(1);
    auto watched = std::make_shared<GameListener>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, watched);
    ASSERT_TRUE(eng().suspended());
    framesUntilResumed();
    EXPECT_TRUE(eng().input().getMouseButton(0)) << "the finger stayed down throughout";
    EXPECT_EQ(watched->result.load(), 100) << "watched to the end";
}

// An answer whose listener asks for the next video at once, on the thread it was answered on (as a
// phone's ad service allows): that one is answered too, on the same thread, and nothing hangs.
TEST_F(DesktopNativeTest, AVideoAskedForFromAnAnswerIsAnsweredOnTheSameThread) {
    DesktopNativeConfig config;
    config.policy = AdPolicy{AdPolicy::Kind::Succeed, 0};
    install(config);
    struct AsksAgain : engine::NativeListener {
        // Made along with the outer listener on the test's thread, so its mainThread is right
        // although it is handed over from the answering thread.
        std::shared_ptr<GameListener> next = std::make_shared<GameListener>();
        std::thread::id answeredOn;
        void SucceedCb() override {
            answeredOn = std::this_thread::get_id();
            // Runs inside an answer. Waiting for the answering thread here would be waiting for
            // itself, so the second video has to be answered on the spot, before this call
            // returns.
            engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, next);
        }
        void FailCb(int) override {}
    };
    auto first = std::make_shared<AsksAgain>();
    engine::NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, first);
    // Readable without running a frame: the outer call returns only after SucceedCb has, and that
    // includes the second answer.
    EXPECT_EQ(first->next->result.load(), 100);
    EXPECT_TRUE(first->next->offMainThread.load());
    EXPECT_NE(first->answeredOn, std::this_thread::get_id());
}
