#include "engine/platform/native_bridge.h"

#include <mutex>

#include "engine/platform/log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::shared_ptr<NativeComponent> g_component;

// Lets exactly one result through to the caller's listener, from whichever thread delivers it.
class OnceListener final : public NativeListener {
  public:
    OnceListener(std::shared_ptr<NativeListener> inner, std::string what)
        : inner_(std::move(inner)), what_(std::move(what)) {}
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
    std::string what_;
    std::atomic<bool> done_{false};
};
}  // namespace

void NativeBridge::callStatic(const std::string& className, const std::string& method,
                              std::vector<std::string> args, std::shared_ptr<NativeListener> listener) {
    std::shared_ptr<NativeComponent> target = component();
    std::shared_ptr<NativeListener> guarded;
    if (listener) guarded = std::make_shared<OnceListener>(std::move(listener), className + "." + method);
    NativeCall call{className, method, std::move(args)};
    if (target && target->handle(call, guarded)) return;
    log::warn("native {}.{}: {}", className, method,
              target ? "no such native method" : "no native component");
    if (guarded) guarded->FailCb(0);
}

std::shared_ptr<NativeComponent> NativeBridge::install(std::shared_ptr<NativeComponent> c) {
    std::lock_guard lock(g_mutex);
    std::swap(g_component, c);
    return c;
}

std::shared_ptr<NativeComponent> NativeBridge::component() {
    std::lock_guard lock(g_mutex);
    return g_component;
}

}  // namespace engine
