#pragma once
// RewardedVideo: one panel's rewarded-video offer. It asks the ad service for a video and brings the
// result back to the main thread before anything of the panel is touched.
//
// The result of a request counts only while that request is the panel's pending one and the panel
// is still open: a result that arrives after the panel has closed, or a second result for the same
// request, is dropped (a late revive must not revive a player whose match is over). While a request
// is pending, pending() is true and the panel's buttons that ask for a video take no second press.
//
// The answer travels by the request's number alone: the offer keeps the pending request's
// callbacks and its panel, and every offer alive is listed (main thread), so the main thread finds
// the offer a number belongs to, if it is still there. The callbacks handed over on the way hold
// just that number, small enough to be stored inline, and a request costs no allocation.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"

class Panel;

class RewardedVideo {
  public:
    using Success = std::function<void()>;
    using Failure = std::function<void(int code)>;

    RewardedVideo();
    ~RewardedVideo();
    RewardedVideo(const RewardedVideo&) = delete;
    RewardedVideo& operator=(const RewardedVideo&) = delete;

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
    /// The answer to request `id`, for the offer still waiting for it. Main thread.
    static void answer(std::uint64_t id, bool success, int code);
    void deliver(bool success, int code);

    std::uint64_t pending_ = 0;
    engine::Ref<Panel> owner_;  // the panel of the pending request
    Success onSuccess_;
    Failure onFailure_;
    RewardedVideo* prev_ = nullptr;  // the offers alive, in a list (main thread)
    RewardedVideo* next_ = nullptr;
};
