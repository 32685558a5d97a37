/*
 * Carries ad, toast and app-jump requests from the game to static methods of native classes. A
 * rewarded-video request wraps the caller's two callbacks in a listener, wraps that in a logging
 * adapter and hands the adapter across the bridge; the result returns through the adapter to the
 * listener and so to the matching callback. The other requests pass at most one text and take
 * nothing back.
 */
#include "game/platform/AndroidHandle.h"

#include "engine/platform/call_blocks.h"
#include "engine/platform/log.h"

void ListenerAdapter::SucceedCb() {
    engine::log::info("视频播放完成，发放奖励");
    // A null listener is allowed: the result is logged and goes no further.
    if (listener) listener->SucceedCb();
}

void ListenerAdapter::FailCb(int code) {
    engine::log::info("视频播放失败，不发放奖励");
    if (listener) listener->FailCb(code);
}

// The function-local static is built on the first call and reused afterwards; C++ guards that
// first construction against concurrent callers, which matters because a toast may be requested
// off the main thread.
const engine::NativeClass& AndroidHandle::handle() {
    static const engine::NativeClass adHandle("AdHandle");
    return adHandle;
}

const engine::NativeClass& AndroidHandle::jumpHandle() {
    static const engine::NativeClass jump("JumpAppHandle");
    return jump;
}

void AndroidHandle::ShowVideoAD(SucceedCb succeedCb, FailCb failCb) {
    ShowVideoAD(engine::call_blocks::makeShared<CallBackListener>(std::move(succeedCb), std::move(failCb)));
}

void AndroidHandle::ShowVideoAD(std::shared_ptr<ICallBackListener> listener) {
    handle().callStatic("ShowVideoAD", {},
                        engine::call_blocks::makeShared<ListenerAdapter>(std::move(listener)));
}

void AndroidHandle::ShowSplashAd() {
    handle().callStatic("ShowSplashAd");
}
void AndroidHandle::ShowInterstitialAd() {
    handle().callStatic("ShowInterstitialAd");
}
void AndroidHandle::ShowFullInterstitialAd() {
    handle().callStatic("ShowFullInterstitialAd");
}
void AndroidHandle::ShowBannerAd() {
    handle().callStatic("ShowBannerAd");
}
void AndroidHandle::HideBannerAd() {
    handle().callStatic("HideBannerAd");
}
void AndroidHandle::ShowMrecAd() {
    handle().callStatic("ShowMrecAd");
}
void AndroidHandle::HideMrecAd() {
    handle().callStatic("HideMrecAd");
}

void AndroidHandle::ShowToast(std::string_view msg) {
    engine::log::info("ShowToast++++++{}", msg);
    handle().callStatic("ShowToast", {msg});
}

void AndroidHandle::JumpApp(std::string_view packageName) {
    engine::log::info("JumpApp++++++{}", packageName);
    jumpHandle().callStatic("Jump", {packageName});
}
