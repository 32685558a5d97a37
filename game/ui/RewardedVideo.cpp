#include "game/ui/RewardedVideo.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/tasks/main_thread.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/AndroidHandle.h"
#include "game/ui/Panel.h"

namespace {
std::atomic<std::uint64_t> g_nextRequest{1};
}

void RewardedVideo::showFailToast(int code) {
    const char* key = nullptr;
    if (code == 1)
        key = "看完完整视频才可领取奖励...";
    else if (code == 0)
        key = "激励视频拉取失败...";
    if (!key) return;
    AndroidHandle::ShowToast(ISingleton<LanguageManager>::Instance()->changeTxt(key));
}

void RewardedVideo::deliver(std::uint64_t id, const engine::Ref<Panel>& owner,
                            const std::function<void()>& work) {
    // Main thread; the caller has checked that the panel (which holds this object) still exists.
    if (owner->destroyed()) return;
    if (pending_ != id || !owner->object().activeInHierarchy()) return;
    pending_ = 0;
    work();
}

void RewardedVideo::request(Panel& owner, Success onSuccess, Failure onFailure) {
    const std::uint64_t id = g_nextRequest.fetch_add(1);
    pending_ = id;
    engine::Ref<Panel> ref(&owner);
    engine::MainThreadQueue* queue = &engine::mainThread();
    // The ad service may answer on its own thread: both answers only queue their work for the main
    // thread, where deliver() decides whether it still counts.
    AndroidHandle::ShowVideoAD(
        [this, id, ref, queue, onSuccess = std::move(onSuccess)] {
            queue->post([this, id, ref, onSuccess] {
                if (ref) deliver(id, ref, onSuccess);
            });
        },
        [this, id, ref, queue, onFailure = std::move(onFailure)](int code) {
            queue->post([this, id, ref, onFailure, code] {
                if (!ref) return;
                deliver(id, ref, [&] {
                    showFailToast(code);
                    if (onFailure) onFailure(code);
                });
            });
        });
}
