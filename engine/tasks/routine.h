#pragma once
// Routine: a step routine written as a C++20 coroutine. A routine waits with
//   co_await engine::nextFrame();      // resumes in the next frame's routine pass
//   co_await engine::seconds(0.5f);    // resumes once 0.5 s of scaled game time have passed
// and ends with co_return (or by falling off the end). It does nothing until handed to
// Scheduler::start, which runs it at once up to its first wait.
//
// A routine's locals live across waits: keep Ref<T>, never raw pointers to scene objects, in them.
#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/tasks/frame_pool.h"

namespace engine {

struct NextFrame;
struct WaitSeconds;
template <class A>
concept RoutineWait = std::is_same_v<A, NextFrame> || std::is_same_v<A, WaitSeconds>;

class Routine {
  public:
    enum class Wait : unsigned char { None, Frame, Seconds };

    struct promise_type {
        Wait wait = Wait::None;
        double remaining = 0.0;  // seconds left of a Seconds wait
        std::exception_ptr exception;

        static void* operator new(std::size_t n) { return FramePool::allocate(n); }
        static void operator delete(void* p, std::size_t n) noexcept { FramePool::deallocate(p, n); }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
        // A routine waits only as the scheduler counts waits: for a frame or for seconds. Every
        // suspension says which, so the scheduler never has to reset what the last one said.
        template <RoutineWait Awaitable>
        Awaitable await_transform(Awaitable a) const noexcept {
            return a;
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    /// Hands the coroutine over (to the scheduler).
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return bool(h_); }

  private:
    Handle h_;
};

/// Awaitable: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
    void await_resume() const noexcept {}
};

/// Awaitable: resume after `t` seconds of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
    double t;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().remaining = t;
    }
    void await_resume() const noexcept {}
};

inline NextFrame nextFrame() {
    return {};
}
inline WaitSeconds seconds(double t) {
    return {t};
}

}  // namespace engine
