/*
 * Callers on other threads queue answers under the mutex; run takes them out in order and calls
 * the listener with the lock released. Tickets and deliveredUpTo_ count in the same order, so one
 * comparison tells whether an answer is done. Destruction blocks until run has emptied the queue.
 */
#include "engine/native/answer_thread.h"

#include <chrono>

namespace engine {

namespace {
constexpr std::size_t kRoom = 16;  // answers outstanding at once without growing the queue
}

AnswerThread::AnswerThread() {
    queue_.reserve(kRoom);
    thread_ = std::thread([this] { run(); });
}

AnswerThread::~AnswerThread() {
    {
        // Set under the lock, or run could check the flag, miss the notify and sleep on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t AnswerThread::post(std::shared_ptr<NativeListener> listener, bool success, int code,
                                 double delay) {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(listener), success, code, delay});
        ticket = ++posted_;
    }
    wake_.notify_one();
    return ticket;
}

bool AnswerThread::delivered(std::uint64_t ticket) const {
    std::lock_guard lock(mutex_);
    return deliveredUpTo_ >= ticket;
}

void AnswerThread::wait(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return deliveredUpTo_ >= ticket; });
}

void AnswerThread::answer(std::shared_ptr<NativeListener> listener, bool success, int code, double delay) {
    // On this thread the answer gets no ticket and goes ahead of those still queued.
    if (std::this_thread::get_id() == thread_.get_id()) {
        Answer now{std::move(listener), success, code, delay};
        deliver(now);
        return;
    }
    wait(post(std::move(listener), success, code, delay));
}

void AnswerThread::deliver(Answer& a) {
    if (a.delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(a.delay));
    if (a.success)
        a.listener->SucceedCb();
    else
        a.listener->FailCb(a.code);
    a.listener.reset();  // here, outside the lock: the listener's last owner may be this answer
}

void AnswerThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || next_ < queue_.size(); });
        if (next_ == queue_.size()) return;  // stopping, and every answer delivered
        Answer a = std::move(queue_[next_++]);
        // With three queued, next_ goes 1, 2, 3 and the vector is cleared only at 3; taken entries
        // hold their slots until then.
        if (next_ == queue_.size()) {
            queue_.clear();  // keeps its room
            next_ = 0;
        }
        // A listener may call post or delivered, which lock this mutex.
        lock.unlock();
        deliver(a);
        lock.lock();
        ++deliveredUpTo_;
        done_.notify_all();
    }
}

}  // namespace engine
