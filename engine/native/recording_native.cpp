/*
 * Queues each call and its listener under one mutex, and answers the listeners in the order they
 * came. A result takes the front listener out of the queue, then runs it on a fresh thread that is
 * joined before the call returns.
 */
#include "engine/native/recording_native.h"

#include <thread>

namespace engine {

bool RecordingNative::handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) {
    std::lock_guard lock(mutex_);
    calls_.emplace_back(call);
    // A call without a listener is recorded but adds nothing to wait for.
    if (listener) pending_.push_back(std::move(listener));
    return true;
}

std::vector<NativeCallRecord> RecordingNative::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<NativeCallRecord> RecordingNative::calls(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<NativeCallRecord> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

std::size_t RecordingNative::pendingResults() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool RecordingNative::succeedNext() {
    return deliver(true, 0);
}
bool RecordingNative::failNext(int code) {
    return deliver(false, code);
}

bool RecordingNative::deliver(bool success, int code) {
    std::shared_ptr<NativeListener> listener;
    {
        // Held for the queue alone: a listener that calls handle() again would deadlock if the
        // mutex were still locked.
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return false;
        listener = std::move(pending_.front());
        pending_.pop_front();
    }
    std::thread([listener, success, code] {
        if (success)
            listener->SucceedCb();
        else
            listener->FailCb(code);
    }).join();
    return true;
}

}  // namespace engine
