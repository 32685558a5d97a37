#include "engine/events/event_bus.h"

#include <algorithm>

namespace engine {

// ---- Subscription

Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), name_(std::move(other.name_)), id_(other.id_) {
    other.state_.reset();
}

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

EventBusState::Entry& EventBusState::entryFor(std::string_view name, std::type_index sig, const char* what) {
    auto it = entries.find(name);
    if (it == entries.end()) {
        Entry e;
        e.signature = sig;
        return entries.emplace(std::string(name), std::move(e)).first->second;
    }
    checkSignature(it->second, name, sig, what);
    return it->second;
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
    handlers.erase(h);
    if (handlers.empty()) entries.erase(it);
}

bool EventBusState::contains(std::string_view name, std::uint64_t id) const noexcept {
    auto it = entries.find(name);
    if (it == entries.end()) return false;
    return std::any_of(it->second.handlers.begin(), it->second.handlers.end(),
                       [id](auto& p) { return p->id == id && !p->removed; });
}

void EventBusState::dropNames(bool keepPermanent) noexcept {
    for (auto it = entries.begin(); it != entries.end();) {
        if (keepPermanent && permanent.count(it->first)) {
            ++it;
        } else if (broadcasting > 0) {
            for (auto& h : it->second.handlers) h->removed = true;
            dirty = true;
            ++it;
        } else {
            it = entries.erase(it);
        }
    }
}

void EventBusState::compact() noexcept {
    dirty = false;
    for (auto it = entries.begin(); it != entries.end();) {
        auto& h = it->second.handlers;
        h.erase(std::remove_if(h.begin(), h.end(), [](auto& p) { return p->removed; }), h.end());
        it = h.empty() ? entries.erase(it) : std::next(it);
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
