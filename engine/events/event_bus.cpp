/*
 * Subscriptions reach the bus's state through a weak pointer and name their handler by event name
 * and id, so every operation first checks that the state still exists. Removal takes one of two
 * paths: outside a broadcast the slot goes straight to its entry's spare list, while during one it
 * is only marked, and compact() sweeps it out when the outermost broadcast ends. Entries are never
 * erased here, which keeps the name views held by subscriptions valid while the state lives.
 */
#include "engine/events/event_bus.h"

#include <algorithm>

namespace engine {

// ---- Subscription

Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), name_(std::move(other.name_)), id_(other.id_) {
    other.state_.reset();
}

// The handler held so far is removed first, since overwriting its id would leave it registered
// with nothing able to remove it.
Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        name_ = std::move(other.name_);
        id_ = other.id_;
        other.state_.reset();
    }
    return *this;
}

// state_ is emptied before remove() runs, so a nested reset() of this subscription finds nothing
// to do. The locked pointer keeps the state, and the name that name_ views, alive through the
// call.
void Subscription::reset() noexcept {
    const auto state = state_.lock();
    state_.reset();
    if (state) state->remove(name_, id_);
}

bool Subscription::active() const noexcept {
    const auto state = state_.lock();
    return state && state->contains(name_, id_);
}

// ---- the bus's state

namespace detail {

void EventBusState::Entry::putAside(Slot slot) noexcept {
    slot->clear();
    // There is room for every slot (see addTo); should there not be, the slot is freed instead.
    if (spare.size() < spare.capacity()) spare.push_back(std::move(slot));
}

std::pair<const std::string, EventBusState::Entry>& EventBusState::entryFor(std::string_view name,
                                                                            std::type_index sig,
                                                                            const char* what) {
    auto it = entries.find(name);
    if (it == entries.end()) {
        Entry e;
        e.signature = sig;
        return *entries.emplace(std::string(name), std::move(e)).first;
    }
    Entry& e = it->second;
    // Handlers marked removed still sit in the list until compact(), so a name being broadcast is
    // not vacant and cannot change signature under the walk.
    if (e.vacant() && e.signature != sig) {
        // addTo casts a spare slot to the entry's handler type without a check, so none of the old
        // type may stay.
        e.spare.clear();  // slots of the other signature
        e.signature = sig;
    }
    checkSignature(e, name, sig, what);
    return *it;
}

void EventBusState::checkSignature(const Entry& e, std::string_view name, std::type_index sig,
                                   const char* what) const {
    if (e.signature != sig)
        throw EventSignatureError("event bus: " + std::string(what) + " for \"" + std::string(name) +
                                  "\" with arguments that differ from its handlers'");
}

void EventBusState::remove(std::string_view name, std::uint64_t id) noexcept {
    auto it = entries.find(name);
    if (it == entries.end()) return;  // dropped by a scene load
    auto& handlers = it->second.handlers;
    const auto h = std::find_if(handlers.begin(), handlers.end(), [id](auto& p) { return p->id == id; });
    if (h == handlers.end() || (*h)->removed) return;
    if (broadcasting > 0) {
        // The handler may be the one running: it goes once the broadcast ends.
        (*h)->removed = true;
        dirty = true;
        return;
    }
    // The slot leaves the list before its operation is destroyed, because that destruction may
    // drop another subscription and re-enter remove().
    Slot slot = std::move(*h);
    handlers.erase(h);
    it->second.putAside(std::move(slot));
}

bool EventBusState::contains(std::string_view name, std::uint64_t id) const noexcept {
    auto it = entries.find(name);
    if (it == entries.end()) return false;
    return std::any_of(it->second.handlers.begin(), it->second.handlers.end(),
                       [id](auto& p) { return p->id == id && !p->removed; });
}

void EventBusState::dropNames(bool keepPermanent) noexcept {
    for (auto& [name, e] : entries) {
        if (keepPermanent && permanent.count(name)) continue;
        if (broadcasting > 0) {
            for (auto& h : e.handlers) h->removed = true;
            dirty = true;
        } else {
            for (auto& h : e.handlers) e.putAside(std::move(h));
            e.handlers.clear();
        }
    }
}

void EventBusState::compact() noexcept {
    dirty = false;
    for (auto& [name, e] : entries) {
        auto& h = e.handlers;
        // In order: the handlers that stay keep their registration order.
        std::size_t kept = 0;
        // With A, B (removed), C: A stays at 0, B goes to spare, C moves to 1, and resize(2) cuts
        // the emptied tail.
        for (std::size_t i = 0; i < h.size(); ++i) {
            if (h[i]->removed)
                e.putAside(std::move(h[i]));
            else
                h[kept++] = std::move(h[i]);
        }
        h.resize(kept);
    }
}

}  // namespace detail

// ---- EventBus

bool EventBus::has(std::string_view name) const {
    return handlerCount(name) > 0;
}

std::size_t EventBus::handlerCount(std::string_view name) const {
    auto it = state_->entries.find(name);
    if (it == state_->entries.end()) return 0;
    return static_cast<std::size_t>(std::count_if(it->second.handlers.begin(), it->second.handlers.end(),
                                                  [](auto& p) { return !p->removed; }));
}

}  // namespace engine
