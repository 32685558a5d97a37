#pragma once
// AnswerThread: the desktop stand-in's one thread for rewarded-video answers. It starts with the
// component and calls each listener it is given, after that answer's delay, one answer at a time
// in the order given, as a phone's ad service answers on a thread of its own. Handing it an answer
// costs no allocation once its queue has room for the answers outstanding (it keeps room for a few).
// Going, it first delivers every answer it still holds, then stops.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace engine {

class AnswerThread {
  public:
    AnswerThread();
    ~AnswerThread();
    AnswerThread(const AnswerThread&) = delete;
    AnswerThread& operator=(const AnswerThread&) = delete;

    /// Queues SucceedCb() (`success`) or FailCb(code) for `listener`, `delay` seconds after the
    /// thread comes to it. Returns the answer's ticket. Any thread.
    std::uint64_t post(std::shared_ptr<NativeListener> listener, bool success, int code, double delay);
    /// Whether answer `ticket` has been delivered. Any thread.
    bool delivered(std::uint64_t ticket) const;
    /// Blocks until answer `ticket` has been delivered. Any thread but this one's own.
    void wait(std::uint64_t ticket);
    /// post, then wait. Called from a listener on this very thread (an answer that asks for another
    /// video), it answers there and then: waiting for itself would never end.
    void answer(std::shared_ptr<NativeListener> listener, bool success, int code, double delay);

  private:
    struct Answer {
        std::shared_ptr<NativeListener> listener;
        bool success = false;
        int code = 0;
        double delay = 0;
    };
    static void deliver(Answer& a);
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // an answer is queued, or the thread is to stop
    std::condition_variable done_;  // an answer has been delivered
    std::vector<Answer> queue_;     // answers from queue_[next_] on are still to come
    std::size_t next_ = 0;
    std::uint64_t posted_ = 0, deliveredUpTo_ = 0;  // tickets are 1, 2, ... in the order posted
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace engine
