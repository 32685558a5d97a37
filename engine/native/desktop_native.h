#pragma once
// DesktopNative: the desktop's stand-in for the phone's native ad, app-jump and analytics component,
// behind the native bridge. It behaves as a phone's services would:
//   AdHandle.ShowVideoAD       a rewarded video. Interactive: drawn over the game with a countdown,
//                              a progress bar and a close control; the engine is suspended while it
//                              shows (no game time, sound held). Watched to the end: SucceedCb();
//                              closed early: FailCb(1); a second request while one shows: FailCb(0).
//                              Scripted (--ads succeed | fail:CODE): the answer comes from the
//                              component's answer thread after `resultDelay`, and the call returns
//                              only once it has been delivered, so the frame loop is held from request
//                              to result. Every result is delivered on that thread (started with the
//                              component), never the caller's.
//                              Interactive videos end by themselves when their countdown ends, and
//                              one that starts right after a toast (a prop's offer: "Watch to get a
//                              black hole") keeps that toast as its caption: it says what it gives.
//   ShowSplashAd, ShowInterstitialAd, ShowFullInterstitialAd
//                              a full-screen card (interactive; suspends like the video) that closes
//                              itself after `cardSeconds` or at a click anywhere, at most one per
//                              `interstitialCap` seconds; later ones are skipped.
//   ShowBannerAd / HideBannerAd, ShowMrecAd / HideMrecAd   a strip at the bottom / a box above it.
//                              While the banner shows, its strip is outside the engine's safe area
//                              (Engine::setBottomInset): the game lays itself out above it.
//   ShowToast(message)         a short message over the game that rises into place where no control
//                              of the screen is, and goes after `toastSeconds`.
//   JumpAppHandle.Jump(package) logged (there are no other apps to open here).
//   TalkingHandle.OnEvent(text) appended as a JSON line {"time", "text"} to analytics.jsonl in the
//                              data folder, whole or not at all (a full disk leaves no part line);
//                              nothing is sent anywhere. The file stays open from the first event
//                              on; a failed write is said once and the next event tries again.
//
// Time: the screens and toasts keep their own clock, moved by the frame's native phase
// (NativeComponent::step): the unscaled engine time in a running frame, the frame's real time in a
// suspended one (the game's clock stands still behind a video, the video's does not).
//
// Threads: handle() may be called from any thread; the overlay, the interactive screens and the
// engine's suspension belong to the main thread. Destroy the component (uninstall it) before the
// engine it suspended (ScopedNativeComponent does this); going while a screen shows resumes the
// engine, and a video's caller hears FailCb(1).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/native/ad_policy.h"
#include "engine/native/answer_thread.h"
#include "engine/native/overlay.h"
#include "engine/native/text_history.h"
#include "engine/platform/files.h"
#include "engine/platform/native_bridge.h"

namespace engine {

class Engine;

struct DesktopNativeConfig {
    AdPolicy policy{};
    double resultDelay = 0.01;      // seconds a scripted answer takes
    double videoSeconds = 5.0;      // the rewarded video's length
    double interstitialCap = 60.0;  // seconds (of the engine's real time) between two cards
    double cardSeconds = 3.0;       // a card closes itself after this long (a click closes it sooner)
    double toastSeconds = 2.0;
    std::filesystem::path dataDir;  // where analytics.jsonl goes; empty: the settings' data folder
                                    // (read on the main thread), else memory only
    const files::FileOps* fileOps = &files::FileOps::system();  // tests make appends fail

    /// What a run of the program uses: the scripted policy `ads` when given ("succeed",
    /// "fail:CODE", "interactive"), else interactive in a window and "succeed" without one.
    /// A policy that cannot be read is logged and the default used.
    static DesktopNativeConfig forRun(bool windowed, std::string_view ads = {});
};

class DesktopNative final : public NativeComponent, public OverlaySource {
  public:
    explicit DesktopNative(DesktopNativeConfig config = {});
    ~DesktopNative() override;

    bool handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) override;
    /// Moves the stand-in's clock and runs the screen that covers `engine`: its close control, its
    /// end, the hand-back once the video's result is delivered. Main thread (Engine::frame).
    void step(Engine& engine, double realSeconds) override;
    void buildOverlay(const ScreenInfo& screen, OverlayDrawList& out) override;

    const DesktopNativeConfig& config() const { return config_; }

    // What happened, for tests, the harness and the bot, oldest first: the last kHistoryLimit
    // entries (fewer when their texts are long; see TextHistory). Any thread.
    static constexpr std::size_t kHistoryLimit = 4096;
    std::vector<NativeCallRecord> calls() const;
    std::vector<std::string> toasts() const;           // every toast's text
    std::vector<std::string> analyticsEvents() const;  // every OnEvent text
    int interstitialsShown() const;
    int interstitialsSkipped() const;
    bool bannerVisible() const;
    /// The banner's height on a screen of that size (pixels; it is shown at the bottom edge).
    static float bannerHeight(const ScreenInfo& screen);
    /// A rewarded video or a card is up (interactive only).
    bool screenShowing() const;

    /// The close control of what is showing (the overlay's own click does the same). Main thread.
    void pressClose();

    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    /// The event texts of an analytics file, oldest first. Damaged lines (a last line cut short, a
    /// line that is no event) are skipped and counted in `skipped`.
    static std::vector<std::string> readEventLog(const std::filesystem::path& file,
                                                 std::size_t* skipped = nullptr);

  private:
    enum class Screen { None, Video, Card };
    static constexpr std::size_t kVisibleToasts = 3;
    struct Toast {
        std::string text;  // keeps its room from toast to toast
        double shown = 0;  // on clock_
    };
    // The toasts showing, oldest first (mutex_ held).
    void pushToast(std::string_view text);
    void popOldestToast();
    void drawToasts(const ScreenInfo& screen, OverlayDrawList& out);
    void setBanner(bool shown);

    void showVideo(std::shared_ptr<NativeListener> listener);
    void showCard(std::string_view kind);
    void recordEvent(std::string_view text);
    /// Starts delivering a result on the answer thread (Screen::Video); the main-thread step
    /// resumes the engine once it is delivered.
    void deliverLater(std::shared_ptr<NativeListener> listener, bool success, int code);
    void openScreen(Screen screen);
    void finishScreen(bool success, int code);
    ScreenRect closeRect(const ScreenInfo& screen) const;
    double sinceShown() const;

    DesktopNativeConfig config_;
    mutable std::mutex mutex_;
    TextHistory calls_;  // per call: its class, its method, then its arguments
    TextHistory toastHistory_;
    std::array<Toast, kVisibleToasts> toasts_;
    std::size_t toastCount_ = 0;
    TextHistory events_;
    bool banner_ = false, mrec_ = false;
    int cardsShown_ = 0, cardsSkipped_ = 0;
    double lastCardAt_ = -1e9;
    double clock_ = 0;              // seconds of the native phase; written on the main thread under mutex_
    bool analyticsWarned_ = false;  // "no data folder" said
    std::unique_ptr<files::LineAppender> analytics_;  // the analytics file, open from its first event
    bool analyticsFailing_ = false;  // the last append failed (said once until one succeeds again)
    std::string analyticsLine_, analyticsError_;

    // Interactive screens: main thread only.
    Screen screen_ = Screen::None;
    std::string cardKind_;
    std::string videoCaption_;          // what the video showing gives, when the game said so
    Engine* bannerEngine_ = nullptr;    // the engine whose safe area the banner's strip is taken from
    std::vector<ScreenRect> controls_;  // scratch: where toasts must not lie
    double shownAt_ = 0;                // on clock_
    std::shared_ptr<NativeListener> videoListener_;
    Engine* suspended_ = nullptr;
    std::uint64_t delivery_ = 0;  // the video's answer on the answer thread, while delivering_
    bool delivering_ = false;
    bool closePressed_ = false;  // the close control (a video) or the card is held; it acts on release
    std::thread::id mainThread_ = std::this_thread::get_id();  // made on the main thread
    // Last, so that it goes first: an answer it still delivers may call back into the component.
    AnswerThread answers_;
};

}  // namespace engine
