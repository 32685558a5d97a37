#pragma once
// ICallBackListener: the result of a rewarded-video request, as the native ad component reports
// it. Exactly one of the two is called, once, possibly on a thread other than the main thread.
#include <cstdint>

class ICallBackListener {
  public:
    virtual ~ICallBackListener() = default;
    /// The video was watched to the end: grant the reward.
    virtual void SucceedCb() = 0;
    /// No reward. 1: closed before the end; 0: no video could be loaded; other codes are ignored.
    virtual void FailCb(std::int32_t code) = 0;
};
