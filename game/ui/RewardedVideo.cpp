#include "game/ui/RewardedVideo.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/tasks/main_thread.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/AndroidHandle.h"
#include "game/ui/Panel.h"

namespace {
std::atomic<std::uint64_t> g_nextRequest{1};
RewardedVideo* g_offers = nullptr;  // the first offer alive (main thread)
}  // namespace

RewardedVideo::RewardedVideo() : next_(g_offers) {
    if (next_) next_->prev_ = this;
    g_offers = this;
}

RewardedVideo::~RewardedVideo() {
    if (prev_)
        prev_->next_ = next_;
    else
        g_offers = next_;
    if (next_) next_->prev_ = prev_;
}

void RewardedVideo::showFailToast(int code) {
    const char* key = nullptr;
    if (code == 1)
        key = "看完完整视频才可领取奖励...";
    else if (code == 0)
        key = "激励视频拉取失败...";
    if (!key) return;
    AndroidHandle::ShowToast(ISingleton<LanguageManager>::Instance()->currentText(key));
}

void RewardedVideo::answer(std::uint64_t id, bool success, int code) {
    for (RewardedVideo* offer = g_offers; offer; offer = offer->next_) {
        if (offer->pending_ == id) {
            offer->deliver(success, code);
            return;
        }
    }
}

void RewardedVideo::deliver(bool success, int code) {
    // Main thread: the panel (which holds this offer) must still exist and be open.
    Panel* owner = owner_.get();
    if (!owner || owner->destroyed()) return;
    if (!owner->object().activeInHierarchy()) return;
    pending_ = 0;
    // Taken out first: the work may ask for the next video, which keeps new callbacks here.
    if (success) {
        const Success work = std::move(onSuccess_);
        onSuccess_ = nullptr;
        if (work) work();
    } else {
        const Failure work = std::move(onFailure_);
        onFailure_ = nullptr;
        showFailToast(code);
        if (work) work(code);
    }
}

void RewardedVideo::request(Panel& owner, Success onSuccess, Failure onFailure) {
    const std::uint64_t id = g_nextRequest.fetch_add(1);
    pending_ = id;
    owner_ = engine::Ref<Panel>(&owner);
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    engine::MainThreadQueue* queue = &engine::mainThread();
    // The ad service may answer on its own thread: both answers only queue their work for the main
    // thread, where answer() decides whether it still counts.
    AndroidHandle::ShowVideoAD(
        [queue, id] { queue->post([id] { answer(id, true, 0); }); },
        [queue, id](std::int32_t code) { queue->post([id, code] { answer(id, false, code); }); });
}
