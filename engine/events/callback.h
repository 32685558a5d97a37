#pragma once
// Callback<Args...>: one operation to run later with the given arguments (a lambda, a free function,
// a bound member). The event bus keeps its handlers as these, and panels their open and close
// callbacks. A callback says nothing about who owns what it calls: the event bus ties a handler's
// life to a Subscription instead (event_bus.h).
//
// An operation of up to kInline bytes is held in the callback itself, a bound member operation
// (receiver and member pointer) among them, so making, moving and replacing one allocates nothing;
// a bigger one is kept on the heap. Calling an empty callback throws std::bad_function_call.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class... Args>
class Callback {
  public:
    static constexpr std::size_t kInline = 32;

    Callback() noexcept = default;
    template <class F>
    requires(std::is_invocable_v<std::decay_t<F>&, Args...> && !std::is_same_v<std::decay_t<F>, Callback> &&
             std::is_copy_constructible_v<std::decay_t<F>>) Callback(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>)
            if (f == nullptr) return;  // an empty function pointer makes an empty callback
        if constexpr (kHeldInPlace<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
        }
        ops_ = &kOps<D>;
    }
    Callback(const Callback& other) : ops_(nullptr) {
        if (other.ops_) other.ops_->copy(storage_, other.storage_);
        ops_ = other.ops_;
    }
    Callback(Callback&& other) noexcept { take(other); }
    Callback& operator=(const Callback& other) {
        if (this != &other) {
            Callback copy(other);
            reset();
            take(copy);
        }
        return *this;
    }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    ~Callback() { reset(); }

    void operator()(Args... a) const {
        if (!ops_) throw std::bad_function_call();
        ops_->call(storage_, std::forward<Args>(a)...);
    }
    explicit operator bool() const { return ops_ != nullptr; }
    /// Drops the operation (and what it holds) now; the callback is empty afterwards.
    void reset() noexcept {
        if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
    }

  private:
    struct Ops {
        void (*call)(const void* storage, Args&&... a);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` to be forgotten, not destroyed
        void (*destroy)(void* storage) noexcept;
    };

    template <class D>
    static constexpr bool kHeldInPlace =
        sizeof(D) <= kInline &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static D& held(const void* storage) {
        if constexpr (kHeldInPlace<D>)
            return *std::launder(reinterpret_cast<D*>(const_cast<void*>(storage)));
        else
            return **static_cast<D* const*>(storage);
    }

    template <class D>
    static constexpr Ops kOps{
        [](const void* s, Args&&... a) { std::invoke(held<D>(s), std::forward<Args>(a)...); },
        [](void* to, const void* from) {
            if constexpr (kHeldInPlace<D>)
                ::new (to) D(held<D>(from));
            else
                *static_cast<D**>(to) = new D(held<D>(from));
        },
        [](void* to, void* from) noexcept {
            if constexpr (kHeldInPlace<D>) {
                ::new (to) D(std::move(held<D>(from)));
                held<D>(from).~D();
            } else {
                *static_cast<D**>(to) = *static_cast<D**>(from);
            }
        },
        [](void* s) noexcept {
            if constexpr (kHeldInPlace<D>)
                held<D>(s).~D();
            else
                delete *static_cast<D**>(s);
        },
    };

    void take(Callback& other) noexcept {
        if (other.ops_) {
            other.ops_->move(storage_, other.storage_);
            ops_ = std::exchange(other.ops_, nullptr);
        }
    }

    alignas(std::max_align_t) unsigned char storage_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
