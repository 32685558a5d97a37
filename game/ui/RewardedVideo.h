#pragma once
// RewardedVideo: one panel's rewarded-video offer. It asks the ad service for a video and brings the
// result back to the main thread before anything of the panel is touched.
//
// The result of a request counts only while that request is the panel's pending one and the panel
// is still open: a result that arrives after the panel has closed, or a second result for the same
// request, is dropped (a late revive must not revive a player whose match is over). While a request
// is pending, pending() is true and the panel's buttons that ask for a video take no second press.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"

class Panel;

class RewardedVideo {
  public:
    using Success = std::function<void()>;
    using Failure = std::function<void(int code)>;

    /// Requests a video for `owner`. On success `onSuccess` runs on the main thread; on failure the
    /// failure toast of the code is shown in the current language, then `onFailure` runs (main thread).
    void request(Panel& owner, Success onSuccess, Failure onFailure = {});
    bool pending() const { return pending_ != 0; }
    /// Forgets the pending request: its result, whenever it comes, does nothing.
    void cancel() { pending_ = 0; }

    /// The failure toast of a rewarded video: code 1 "not watched to the end", code 0 "no video";
    /// other codes show nothing.
    static void showFailToast(int code);

  private:
    void deliver(std::uint64_t id, const engine::Ref<Panel>& owner, const std::function<void()>& work);
    std::uint64_t pending_ = 0;
};
