#pragma once
// Callback<Args...>: one operation bound to one receiving object, comparable by (receiver,
// operation) so that a freshly made callback for the same object and operation matches the one made
// earlier. Used by the event bus and by panels' open/close callbacks.
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

namespace engine {

/// Identity of an operation: the bytes of a member-function pointer, or of a free function pointer.
struct OperationKey {
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    friend bool operator==(const OperationKey&, const OperationKey&) = default;

    template <class M>
    static OperationKey of(M op) {
        static_assert(sizeof(M) <= sizeof(OperationKey::bytes), "operation pointer too large");
        OperationKey k;
        std::memcpy(k.bytes.data(), &op, sizeof(M));
        return k;
    }
};

template <class... Args>
class Callback {
  public:
    Callback() = default;

    /// A member operation of `receiver`: Callback<int>::bind(this, &Hud::onScore).
    template <class R, class M>
    static Callback bind(R* receiver, M op) {
        Callback c;
        c.receiver_ = receiver;
        c.op_ = OperationKey::of(op);
        c.fn_ = [receiver, op](Args... a) { (receiver->*op)(a...); };
        return c;
    }
    /// Any callable, identified by the receiver and an explicit key (a free function pointer or a tag).
    template <class F>
    static Callback make(const void* receiver, OperationKey key, F&& f) {
        Callback c;
        c.receiver_ = receiver;
        c.op_ = key;
        c.fn_ = std::forward<F>(f);
        return c;
    }
    /// Any callable; never matches another callback on removal except a copy of itself.
    template <class F>
    requires(std::is_invocable_v<F, Args...> && !std::is_same_v<std::decay_t<F>, Callback>) Callback(F&& f)
        : receiver_(nullptr), fn_(std::forward<F>(f)) {
        static unsigned long long counter = 0;
        const unsigned long long id = ++counter;
        std::memcpy(op_.bytes.data(), &id, sizeof id);
    }

    void operator()(Args... a) const { fn_(a...); }
    explicit operator bool() const { return bool(fn_); }
    bool matches(const Callback& o) const { return receiver_ == o.receiver_ && op_ == o.op_; }
    const void* receiver() const { return receiver_; }

  private:
    const void* receiver_ = nullptr;
    OperationKey op_;
    std::function<void(Args...)> fn_;
};

}  // namespace engine
