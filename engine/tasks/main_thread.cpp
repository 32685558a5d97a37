#include "engine/tasks/main_thread.h"

#include <exception>

#include "engine/platform/log.h"

namespace engine {

namespace {
constexpr std::size_t kRoom = 16;  // actions queued in one frame without growing either list
}

MainThreadQueue::MainThreadQueue() {
    // Both lists keep their room: drain() swaps them, so each must have it from the start.
    queued_.reserve(kRoom);
    running_.reserve(kRoom);
}

MainThreadQueue::~MainThreadQueue() {
    {
        std::lock_guard lock(workerMutex_);
        stopping_ = true;
    }
    workerWake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void MainThreadQueue::post(Action action) {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(action));
    queuedCount_.store(queued_.size(), std::memory_order_release);
}

void MainThreadQueue::runInBackground(Action action) {
    {
        std::lock_guard lock(workerMutex_);
        if (stopping_) return;
        background_.push_back(std::move(action));
        // The worker starts on first use, so engines that never need it cost no thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    workerWake_.notify_one();
}

void MainThreadQueue::drain() {
    // An action posted while this looks is run by this drain or the next, as with the lock.
    if (queuedCount_.load(std::memory_order_acquire) == 0) return;
    {
        std::lock_guard lock(mutex_);
        if (queued_.empty()) return;
        running_.swap(queued_);
        queuedCount_.store(0, std::memory_order_release);
    }
    for (auto& action : running_) {
        try {
            action();
        } catch (const std::exception& e) {
            log::error("main-thread action failed: {}", e.what());
        }
    }
    running_.clear();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queued_.size();
}

void MainThreadQueue::waitForBackground() {
    std::unique_lock lock(workerMutex_);
    workerIdle_.wait(lock, [this] { return background_.empty() && !workerBusy_; });
}

void MainThreadQueue::workerLoop() {
    std::unique_lock lock(workerMutex_);
    for (;;) {
        workerWake_.wait(lock, [this] { return stopping_ || !background_.empty(); });
        if (background_.empty()) return;  // stopping, nothing left
        Action action = std::move(background_.front());
        background_.pop_front();
        workerBusy_ = true;
        lock.unlock();
        try {
            action();
        } catch (const std::exception& e) {
            log::error("background action failed: {}", e.what());
        }
        lock.lock();
        workerBusy_ = false;
        if (background_.empty()) workerIdle_.notify_all();
    }
}

}  // namespace engine
