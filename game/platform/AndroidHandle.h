#pragma once
// AndroidHandle: the game's side of the native ad and app-jump component. Every call goes to a
// static method of a native class through the engine's native bridge: "AdHandle" for ads and
// toasts, "JumpAppHandle" for opening another app.
//
// Rewarded-video results arrive on a thread of the native component. A caller's callbacks must not
// touch game state, the UI, the event bus or the scheduler there: they post that work to
// engine::mainThread() (the panels do it through RewardedVideo, which queues each answer straight
// from the callback thread and decides on the main thread whether it still counts). A failure toast
// may be requested from any thread. Requests are made from the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/platform/native_bridge.h"
#include "game/platform/ICallBackListener.h"

/// Holds a request's two callbacks and invokes the one the result calls for.
class CallBackListener : public ICallBackListener {
  public:
    std::function<void()> succeedCb;
    std::function<void(std::int32_t)> failCb;

    CallBackListener(std::function<void()> succeed, std::function<void(std::int32_t)> fail)
        : succeedCb(std::move(succeed)), failCb(std::move(fail)) {}
    void SucceedCb() override {
        if (succeedCb) succeedCb();
    }
    void FailCb(std::int32_t code) override {
        if (failCb) failCb(code);
    }
};

/// The proxy the native side sees as its ICallBackListener: logs the result and forwards it.
class ListenerAdapter : public engine::NativeListener {
  public:
    std::shared_ptr<ICallBackListener> listener;

    explicit ListenerAdapter(std::shared_ptr<ICallBackListener> l) : listener(std::move(l)) {}
    void SucceedCb() override;
    void FailCb(int code) override;
};

class AndroidHandle {
  public:
    using SucceedCb = std::function<void()>;
    using FailCb = std::function<void(std::int32_t code)>;

    /// The native classes, named as the native component knows them.
    static const engine::NativeClass& handle();      // "AdHandle"
    static const engine::NativeClass& jumpHandle();  // "JumpAppHandle"

    /// Requests a rewarded video; one of the callbacks runs later, on another thread. The listener
    /// and its adapter are made in the native call blocks (engine/platform/call_blocks.h), so a
    /// request with callbacks small enough to be held inline costs no heap allocation.
    static void ShowVideoAD(SucceedCb succeedCb, FailCb failCb);
    static void ShowVideoAD(std::shared_ptr<ICallBackListener> listener);

    static void ShowSplashAd();
    static void ShowInterstitialAd();
    static void ShowFullInterstitialAd();
    static void ShowBannerAd();
    static void HideBannerAd();
    static void ShowMrecAd();
    static void HideMrecAd();
    /// Logs "ShowToast++++++" and the message, then shows it as a short toast. Any thread.
    static void ShowToast(std::string_view msg);
    /// Logs "JumpApp++++++" and the name, then asks the native side to open that app.
    static void JumpApp(std::string_view packageName);
};
