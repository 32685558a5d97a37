#pragma once
// EventBus: named events with typed handlers of zero to three arguments.
//
// - add: registering for a name whose handlers have another signature throws EventSignatureError and
//   registers nothing.
// - remove: matched by receiver and operation (see Callback). Removing from a name with no
//   registration, or with another signature, throws. The last removal drops the name.
// - broadcast: no handler, nothing happens. Another signature throws and no handler runs. Otherwise
//   every handler runs at once, in registration order, before broadcast returns; an exception from a
//   handler passes to the broadcaster. A handler may add or remove handlers while the broadcast runs:
//   the walk covers the handlers present when it began, minus those removed meanwhile.
// - onSceneLoaded: drops every registration except those of names marked permanent.
// Typed names (EventName<Args...>, see the game's catalogue) make a wrong-typed call a compile error;
// the by-name calls keep the run-time check. Main thread only.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/events/callback.h"

namespace engine {

struct EventSignatureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct EventNotRegisteredError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class... Args>
struct EventName {
    std::string_view name;
};

class EventBus {
  public:
    template <class... Args>
    void add(std::string_view name, Callback<Args...> cb) {
        Entry& e = entryFor(name, typeid(Signature<Args...>), true, "add");
        e.handlers.push_back(std::make_unique<Handler<Args...>>(std::move(cb)));
    }
    template <class... Args>
    void remove(std::string_view name, const Callback<Args...>& cb) {
        auto it = entries_.find(name);
        if (it == entries_.end())
            throw EventNotRegisteredError("event bus: remove from \"" + std::string(name) +
                                          "\", which has no handler");
        Entry& e = it->second;
        checkSignature(e, name, typeid(Signature<Args...>), "remove");
        for (std::size_t i = 0; i < e.handlers.size(); ++i) {
            auto* h = static_cast<Handler<Args...>*>(e.handlers[i].get());
            if (h && h->cb.matches(cb)) {
                if (broadcasting_ > 0) {
                    // Tombstone; the handler itself may be the one running, so it is freed only
                    // once the broadcast ends.
                    graveyard_.push_back(std::move(e.handlers[i]));
                    dirty_ = true;
                } else {
                    e.handlers.erase(e.handlers.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            }
        }
        dropIfEmpty(it);
    }
    template <class... Args>
    void broadcast(std::string_view name, Args... args) {
        using Sig = Signature<std::decay_t<Args>...>;
        auto it = entries_.find(name);
        if (it == entries_.end()) return;
        checkSignature(it->second, name, typeid(Sig), "broadcast");
        ++broadcasting_;
        struct Guard {
            EventBus& bus;
            ~Guard() {
                if (--bus.broadcasting_ == 0 && bus.dirty_) bus.compact();
            }
        } guard{*this};
        auto& handlers = it->second.handlers;
        const std::size_t count = handlers.size();
        for (std::size_t i = 0; i < count && i < handlers.size(); ++i)
            if (auto* h = static_cast<Handler<std::decay_t<Args>...>*>(handlers[i].get())) h->cb(args...);
    }

    // Typed names.
    template <class... Args>
    void add(EventName<Args...> e, Callback<Args...> cb) {
        add<Args...>(e.name, std::move(cb));
    }
    template <class... Args>
    void remove(EventName<Args...> e, const Callback<Args...>& cb) {
        remove<Args...>(e.name, cb);
    }
    template <class... Args>
    void broadcast(EventName<Args...> e, std::type_identity_t<Args>... args) {
        broadcast<Args...>(e.name, args...);
    }

    void markPermanent(std::string name) { permanent_.insert(std::move(name)); }
    void onSceneLoaded();
    bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    std::size_t handlerCount(std::string_view name) const;
    void clear() { entries_.clear(); }

  private:
    template <class... A>
    struct Signature {};
    struct HandlerBase {
        virtual ~HandlerBase() = default;
    };
    template <class... Args>
    struct Handler : HandlerBase {
        explicit Handler(Callback<Args...> c) : cb(std::move(c)) {}
        Callback<Args...> cb;
    };
    struct Entry {
        std::type_index signature = typeid(void);
        std::vector<std::unique_ptr<HandlerBase>> handlers;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

    Entry& entryFor(std::string_view name, std::type_index sig, bool create, const char* what);
    void checkSignature(const Entry& e, std::string_view name, std::type_index sig, const char* what) const;
    void dropIfEmpty(Map::iterator it);
    void compact();

    Map entries_;
    std::unordered_set<std::string> permanent_;
    std::vector<std::unique_ptr<HandlerBase>> graveyard_;
    int broadcasting_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
