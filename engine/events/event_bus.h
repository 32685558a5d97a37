#pragma once
// EventBus: named events with typed handlers of zero to three arguments.
//
// - add: registers a handler and returns its Subscription; the handler stays registered exactly as
//   long as the subscription lives (or until reset()). Registering for a name whose handlers have
//   another signature throws EventSignatureError and registers nothing.
// - Subscription: dropping it (destruction, reset(), assigning another) removes its handler and
//   never throws: not after the bus dropped it on a scene load, not after the bus itself is gone.
//   A name whose last handler went is as good as unknown (has() is false, a broadcast does nothing,
//   another signature may take it), but the bus keeps its place and the handler slots it had, and
//   the next add reuses them: a match that subscribes again what the last one did allocates
//   nothing. makeRoom() gives a name its place and slots ahead of its first add. A receiver keeps
//   its subscriptions as members, so they end with it and no handler outlives the object it calls.
// - broadcast: no handler, nothing happens. Another signature throws and no handler runs. Otherwise
//   every handler runs at once, in registration order, before broadcast returns; an exception from a
//   handler passes to the broadcaster. A handler may add or remove handlers (its own included) while
//   the broadcast runs: the walk covers the handlers present when it began, minus those removed
//   meanwhile; a removed handler is freed once the outermost broadcast ends.
// - onSceneLoaded: drops every registration except those of names marked permanent.
// Typed names (EventName<Args...>, see the game's catalogue) make a wrong-typed call a compile error;
// the by-name calls keep the run-time check. Main thread only.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/events/callback.h"

namespace engine {

struct EventSignatureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class... Args>
struct EventName {
    std::string_view name;
};

namespace detail {
struct EventBusState;
}

/// One handler's registration. Move-only; empty when default-made, moved from, reset, or dropped by
/// the bus (a scene load).
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Removes the handler now (nothing when it is gone already). Never throws.
    void reset() noexcept;
    /// The handler is still registered.
    bool active() const noexcept;

  private:
    friend class EventBus;
    Subscription(std::weak_ptr<detail::EventBusState> state, std::string_view name, std::uint64_t id)
        : state_(std::move(state)), name_(name), id_(id) {}

    std::weak_ptr<detail::EventBusState> state_;
    std::string_view name_;  // the bus's own copy of the name, which lasts as long as the bus
    std::uint64_t id_ = 0;
};

/// Several subscriptions that end together: a receiver's whole set (the battle HUD has eight).
class Subscriptions {
  public:
    Subscriptions& operator+=(Subscription s) {
        list_.push_back(std::move(s));
        return *this;
    }
    void clear() noexcept { list_.clear(); }
    std::size_t size() const { return list_.size(); }

  private:
    std::vector<Subscription> list_;
};

namespace detail {

struct EventBusState {
    template <class... A>
    struct Signature {};
    struct HandlerBase {
        explicit HandlerBase(std::uint64_t i) : id(i) {}
        virtual ~HandlerBase() = default;
        /// Drops the operation (and what it holds): the slot is put aside for a later add.
        virtual void clear() noexcept = 0;
        std::uint64_t id;
        bool removed = false;  // during a broadcast; put aside once the broadcast ends
    };
    template <class... Args>
    struct Handler : HandlerBase {
        Handler(std::uint64_t i, Callback<Args...> c) : HandlerBase(i), cb(std::move(c)) {}
        void clear() noexcept override { cb.reset(); }
        Callback<Args...> cb;
    };
    using Slot = std::unique_ptr<HandlerBase>;
    struct Entry {
        std::type_index signature = typeid(void);
        std::vector<Slot> handlers;
        /// Slots of handlers that went, of this signature, for the next adds. It has room for every
        /// handler at once, so putting them all aside (a scene load) allocates nothing.
        std::vector<Slot> spare;
        bool vacant() const { return handlers.empty(); }
        /// Puts a slot aside, its operation dropped.
        void putAside(Slot slot) noexcept;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

    /// The entry of `name` for handlers of `sig`: made when the name is new, taken over by `sig`
    /// when it is vacant (its slots dropped when they were of another signature).
    std::pair<const std::string, Entry>& entryFor(std::string_view name, std::type_index sig,
                                                  const char* what);
    /// Registers a handler in `e`, in a spare slot when it has one.
    template <class... Args>
    std::uint64_t addTo(Entry& e, Callback<Args...>&& cb) {
        const std::uint64_t id = nextId++;
        if (!e.spare.empty()) {
            Slot slot = std::move(e.spare.back());
            e.spare.pop_back();
            auto& h = static_cast<Handler<Args...>&>(*slot);
            h.id = id;
            h.removed = false;
            h.cb = std::move(cb);
            e.handlers.push_back(std::move(slot));
        } else {
            e.handlers.push_back(std::make_unique<Handler<Args...>>(id, std::move(cb)));
        }
        if (e.spare.capacity() < e.handlers.capacity()) e.spare.reserve(e.handlers.capacity());
        return id;
    }
    void checkSignature(const Entry& e, std::string_view name, std::type_index sig, const char* what) const;
    void remove(std::string_view name, std::uint64_t id) noexcept;
    bool contains(std::string_view name, std::uint64_t id) const noexcept;
    void dropNames(bool keepPermanent) noexcept;
    void compact() noexcept;

    Map entries;
    std::unordered_set<std::string> permanent;
    std::uint64_t nextId = 1;
    int broadcasting = 0;
    bool dirty = false;
};

}  // namespace detail

class EventBus {
  public:
    EventBus() : state_(std::make_shared<detail::EventBusState>()) {}
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    template <class... Args>
    Subscription add(std::string_view name, std::type_identity_t<Callback<Args...>> cb) {
        detail::EventBusState& s = *state_;
        auto& [key, e] = s.entryFor(name, typeid(Sig<Args...>), "add");
        const std::uint64_t id = s.addTo<Args...>(e, std::move(cb));
        return Subscription(state_, key, id);
    }
    /// Gives `name` its place and `handlers` slots ahead of its first add (a match prepared on the
    /// home screen), so that subscribing in play allocates nothing. A name that holds handlers of
    /// another signature throws EventSignatureError, as an add would.
    template <class... Args>
    void makeRoom(EventName<Args...> e, std::size_t handlers) {
        detail::EventBusState& s = *state_;
        auto& entry = s.entryFor(e.name, typeid(Sig<Args...>), "makeRoom").second;
        const std::size_t room = entry.handlers.size() + handlers;
        if (entry.handlers.capacity() < room) entry.handlers.reserve(room);
        if (entry.spare.capacity() < entry.handlers.capacity())
            entry.spare.reserve(entry.handlers.capacity());
        while (entry.spare.size() < handlers)
            entry.spare.push_back(
                std::make_unique<detail::EventBusState::Handler<Args...>>(0, Callback<Args...>{}));
    }
    template <class... Args>
    void broadcast(std::string_view name, Args... args) {
        using Handler = detail::EventBusState::Handler<std::decay_t<Args>...>;
        detail::EventBusState& s = *state_;
        auto it = s.entries.find(name);
        if (it == s.entries.end() || it->second.vacant()) return;
        s.checkSignature(it->second, name, typeid(Sig<std::decay_t<Args>...>), "broadcast");
        ++s.broadcasting;
        struct Guard {
            detail::EventBusState& s;
            ~Guard() {
                if (--s.broadcasting == 0 && s.dirty) s.compact();
            }
        } guard{s};
        // By index: a handler may add to the list; only those present at the start run.
        auto& handlers = it->second.handlers;
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto* h = static_cast<Handler*>(handlers[i].get());
            if (!h->removed) h->cb(args...);
        }
    }

    // Typed names.
    template <class... Args>
    Subscription add(EventName<Args...> e, std::type_identity_t<Callback<Args...>> cb) {
        return add<Args...>(e.name, std::move(cb));
    }
    /// A member operation of `receiver`, which keeps the subscription:
    ///     subs_ += bus.add(GameEvents::getScore, this, &Hud::getScore);
    template <class R, class... Args>
    Subscription add(EventName<Args...> e, R* receiver, void (R::*op)(std::type_identity_t<Args>...)) {
        return add<Args...>(e.name, Callback<Args...>([receiver, op](Args... a) { (receiver->*op)(a...); }));
    }
    template <class... Args>
    void broadcast(EventName<Args...> e, std::type_identity_t<Args>... args) {
        broadcast<Args...>(e.name, args...);
    }

    void markPermanent(std::string name) { state_->permanent.insert(std::move(name)); }
    void onSceneLoaded() { state_->dropNames(true); }
    bool has(std::string_view name) const;
    std::size_t handlerCount(std::string_view name) const;
    void clear() { state_->dropNames(false); }

  private:
    template <class... A>
    using Sig = detail::EventBusState::Signature<A...>;

    std::shared_ptr<detail::EventBusState> state_;
};

}  // namespace engine
