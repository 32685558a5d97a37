/*
 * Keeps one list of destroy callbacks, added to under a lock and run newest first.
 */
#include "game/core/ISingleton.h"

std::mutex& SingletonRegistry::mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& SingletonRegistry::destroyers() {
    static std::vector<std::function<void()>> d;
    return d;
}

void SingletonRegistry::record(std::function<void()> destroyer) {
    std::lock_guard lock(mutex());
    destroyers().push_back(std::move(destroyer));
}

void SingletonRegistry::destroyAll() {
    std::vector<std::function<void()>> all;
    {
        // Swapping the list out frees the lock before the callbacks run, so a destructor that
        // creates another singleton can still record it.
        std::lock_guard lock(mutex());
        all.swap(destroyers());
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)();
}
