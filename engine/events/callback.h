#pragma once
// Callback<Args...>: one operation to run later with the given arguments (a lambda, a free function,
// a bound member). The event bus keeps its handlers as these, and panels their open and close
// callbacks. A callback says nothing about who owns what it calls: the event bus ties a handler's
// life to a Subscription instead (event_bus.h).
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

template <class... Args>
class Callback {
  public:
    Callback() = default;
    template <class F>
    requires(std::is_invocable_v<F, Args...> && !std::is_same_v<std::decay_t<F>, Callback>) Callback(F&& f)
        : fn_(std::forward<F>(f)) {}

    void operator()(Args... a) const { fn_(a...); }
    explicit operator bool() const { return bool(fn_); }

  private:
    std::function<void(Args...)> fn_;
};

}  // namespace engine
