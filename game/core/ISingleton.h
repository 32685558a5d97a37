#pragma once
// ISingleton<T>: the lazily created, lock-guarded singleton base of the game's managers.
// Instance() tests twice: a set instance is returned at once; otherwise the caller takes the type's
// own lock, tests again, and constructs. A constructor that throws leaves the instance empty (the
// next call tries again) and releases the lock.
//
// Every created instance is also recorded in SingletonRegistry, so a test that boots a fresh game can
// tear all of them down (in reverse order of creation) between runs.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class SingletonRegistry {
  public:
    /// Destroys every singleton created so far, newest first. Tests and the app's shutdown only.
    static void destroyAll();
    static void record(std::function<void()> destroyer);

  private:
    static std::mutex& mutex();
    static std::vector<std::function<void()>>& destroyers();
};

template <class T>
class ISingleton {
  public:
    static T* Instance() {
        T* p = instance.load(std::memory_order_acquire);
        if (p) return p;
        std::lock_guard lock(syslock);
        p = instance.load(std::memory_order_relaxed);
        if (!p) {
            p = new T();  // may throw: the lock is released and instance stays empty
            instance.store(p, std::memory_order_release);
            SingletonRegistry::record([] {
                T* old = instance.exchange(nullptr);
                delete old;
            });
        }
        return p;
    }
    static bool Exists() { return instance.load() != nullptr; }

  protected:
    ISingleton() = default;
    ~ISingleton() = default;

  private:
    static inline std::atomic<T*> instance{nullptr};
    static inline std::mutex syslock;  // one lock per closed type
};
