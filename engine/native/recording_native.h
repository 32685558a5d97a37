#pragma once
// RecordingNative: a native component for tests. It accepts every call, records it, and keeps each
// listener until the test decides the result; succeedNext / failNext deliver the oldest pending
// result from a thread of their own, as a phone's ad service would, and return once it has been
// delivered. Thread-safe.
#include <deque>
#include <mutex>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace engine {

class RecordingNative final : public NativeComponent {
  public:
    bool handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) override;

    std::vector<NativeCallRecord> calls() const;
    /// Calls of one method ("ShowVideoAD"), in order.
    std::vector<NativeCallRecord> calls(std::string_view method) const;
    std::size_t pendingResults() const;

    /// Delivers SucceedCb / FailCb(code) for the oldest pending call. False if none is pending.
    bool succeedNext();
    bool failNext(int code);

  private:
    bool deliver(bool success, int code);
    mutable std::mutex mutex_;
    std::vector<NativeCallRecord> calls_;
    std::deque<std::shared_ptr<NativeListener>> pending_;
};

}  // namespace engine
