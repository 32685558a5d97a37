#include "engine/events/event_bus.h"

#include <algorithm>

namespace engine {

EventBus::Entry& EventBus::entryFor(std::string_view name, std::type_index sig, bool create,
                                    const char* what) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        if (!create) throw EventNotRegisteredError("event bus: no handler for \"" + std::string(name) + "\"");
        Entry e;
        e.signature = sig;
        it = entries_.emplace(std::string(name), std::move(e)).first;
        return it->second;
    }
    checkSignature(it->second, name, sig, what);
    return it->second;
}

void EventBus::checkSignature(const Entry& e, std::string_view name, std::type_index sig,
                              const char* what) const {
    if (e.signature != sig)
        throw EventSignatureError("event bus: " + std::string(what) + " for \"" + std::string(name) +
                                  "\" with arguments that differ from its handlers'");
}

void EventBus::dropIfEmpty(Map::iterator it) {
    if (broadcasting_ > 0) return;  // compact() drops it once the broadcast ends
    if (it->second.handlers.empty()) entries_.erase(it);
}

void EventBus::compact() {
    dirty_ = false;
    graveyard_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto& h = it->second.handlers;
        h.erase(std::remove(h.begin(), h.end(), nullptr), h.end());
        it = h.empty() ? entries_.erase(it) : std::next(it);
    }
}

void EventBus::onSceneLoaded() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = permanent_.count(it->first) ? std::next(it) : entries_.erase(it);
}

std::size_t EventBus::handlerCount(std::string_view name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return 0;
    return static_cast<std::size_t>(std::count_if(it->second.handlers.begin(), it->second.handlers.end(),
                                                  [](auto& p) { return p != nullptr; }));
}

}  // namespace engine
