#include "engine/platform/native_bridge.h"

#include <atomic>
#include <mutex>

#include "engine/platform/call_blocks.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::shared_ptr<NativeComponent> g_component;
std::atomic<bool> g_installed{false};  // g_component is set; written under g_mutex

// Lets exactly one result through to the caller's listener, from whichever thread delivers it.
// Made in the call blocks: the thread that answers is often the one that lets it go.
class OnceListener final : public NativeListener {
  public:
    OnceListener(std::shared_ptr<NativeListener> inner, std::string_view className, std::string_view method)
        : inner_(std::move(inner)) {
        // "Class.method", cut to the room kept: it only names the call in a warning.
        std::size_t n = 0;
        auto put = [&](std::string_view text) {
            for (const char c : text)
                if (n + 1 < sizeof what_) what_[n++] = c;
        };
        put(className);
        put(".");
        put(method);
        what_[n] = '\0';
    }
    void SucceedCb() override {
        if (first()) inner_->SucceedCb();
    }
    void FailCb(int code) override {
        if (first()) inner_->FailCb(code);
    }

  private:
    bool first() {
        if (!done_.exchange(true)) return true;
        log::warn("native {}: a second result for one call was dropped", what_);
        return false;
    }
    std::shared_ptr<NativeListener> inner_;
    char what_[64];
    std::atomic<bool> done_{false};
};
}  // namespace

void NativeBridge::callStatic(std::string_view className, std::string_view method,
                              std::initializer_list<std::string_view> args,
                              std::shared_ptr<NativeListener> listener) {
    std::shared_ptr<NativeComponent> target = component();
    std::shared_ptr<NativeListener> guarded;
    if (listener) guarded = call_blocks::makeShared<OnceListener>(std::move(listener), className, method);
    const NativeCall call{className, method, std::span<const std::string_view>(args.begin(), args.size())};
    if (target && target->handle(call, guarded)) return;
    log::warn("native {}.{}: {}", className, method,
              target ? "no such native method" : "no native component");
    if (guarded) guarded->FailCb(0);
}

std::shared_ptr<NativeComponent> NativeBridge::install(std::shared_ptr<NativeComponent> c) {
    std::lock_guard lock(g_mutex);
    std::swap(g_component, c);
    g_installed.store(g_component != nullptr, std::memory_order_release);
    return c;
}

std::shared_ptr<NativeComponent> NativeBridge::component() {
    std::lock_guard lock(g_mutex);
    return g_component;
}

bool NativeBridge::installed() {
    return g_installed.load(std::memory_order_acquire);
}

}  // namespace engine
