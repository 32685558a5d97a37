#pragma once
// MainThreadQueue: the one door from other threads into game state. `post` queues an action for
// the main thread's next frame (drained once per frame, in the order queued); `runInBackground`
// runs an action on the background worker. Both are safe to call from any thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    using Action = std::function<void()>;

    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    /// Queues `action` for the next main-thread pass. Any thread.
    void post(Action action);
    /// Runs `action` on the background worker (one worker, actions in order). Any thread.
    void runInBackground(Action action);

    /// Runs every action queued before the call, in order; actions they post wait for the next
    /// frame. Main thread only (Engine::frame).
    void drain();
    /// Actions waiting for the main thread.
    std::size_t pending() const;
    /// Blocks until the background worker has run everything given to it so far (tests, shutdown).
    void waitForBackground();

  private:
    void workerLoop();

    mutable std::mutex mutex_;
    std::vector<Action> queued_;
    // queued_.size(), written under mutex_: a frame with nothing queued (nearly all) takes no lock.
    std::atomic<std::size_t> queuedCount_{0};
    std::vector<Action> running_;  // reused between drains

    std::mutex workerMutex_;
    std::condition_variable workerWake_;
    std::condition_variable workerIdle_;
    std::deque<Action> background_;
    bool workerBusy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
