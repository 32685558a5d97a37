#pragma once
// The native bridge: static calls into the platform's native component by class and method name,
// with string arguments, and a listener the component calls back, as a phone's ad and analytics
// services are reached. On the desktop the component is our stand-in (engine/native); tests install
// doubles (engine/native/recording_native.h).
//
// A call's texts are only read while it is handled: the caller's own strings are passed as views,
// and a component keeps a copy of what it needs, so a call costs no allocation on the way.
//
// Threads: calls are made from the main thread (a failure toast may come from a callback thread).
// A component may call the listener from any thread, later; the listener must hand anything that
// touches game state to the main-thread queue. The bridge keeps the listener alive until it has had
// its one result, and lets only the first result through: a second SucceedCb/FailCb for the same
// call is dropped with a warning.
#include <atomic>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The callback interface the native side sees (its method names are the native interface's).
/// Implementations must be callable from any thread.
class NativeListener {
  public:
    virtual ~NativeListener() = default;
    virtual void SucceedCb() = 0;
    virtual void FailCb(int code) = 0;
};

/// One call as the component sees it: views of the caller's texts, valid only during handle().
/// A component that keeps a call copies what it needs (NativeCallRecord).
struct NativeCall {
    std::string_view className;
    std::string_view method;
    std::span<const std::string_view> args;

    /// The argument at `i`, or an empty text when the call has fewer.
    std::string_view arg(std::size_t i) const { return i < args.size() ? args[i] : std::string_view{}; }
};

/// A call kept after it was handled (a component's history, for tests and tools).
struct NativeCallRecord {
    std::string className;
    std::string method;
    std::vector<std::string> args;

    NativeCallRecord() = default;
    explicit NativeCallRecord(const NativeCall& call)
        : className(call.className), method(call.method), args(call.args.begin(), call.args.end()) {}
};

class Engine;

/// What a platform's native component implements.
class NativeComponent {
  public:
    virtual ~NativeComponent() = default;
    /// The native phase of a frame (Engine::frame), suspended frames included: screens the
    /// component draws over the game take their input and their time here. `realSeconds` is the
    /// real time the frame covers, which passes while the game's clock stands still. Main thread.
    virtual void step(Engine& /*engine*/, double /*realSeconds*/) {}
    /// Handles one static call. `listener` is null for calls that give no result; when it is set,
    /// the component calls exactly one of its methods, once, from any thread. Returns false for a
    /// class or method it does not know. Any thread (see above).
    virtual bool handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) = 0;
};

class NativeBridge {
  public:
    /// Calls `method` of native class `className`. With no component installed, or a call the
    /// component does not know, the call is logged as a warning and a listener hears FailCb(0)
    /// ("nothing could be loaded") at once.
    static void callStatic(std::string_view className, std::string_view method,
                           std::initializer_list<std::string_view> args = {},
                           std::shared_ptr<NativeListener> listener = nullptr);

    /// Installs the component every later call goes to (null: none). Returns the previous one.
    static std::shared_ptr<NativeComponent> install(std::shared_ptr<NativeComponent> component);
    static std::shared_ptr<NativeComponent> component();
    /// Whether a component is installed, without taking the lock: the frame asks every time.
    static bool installed();
};

/// Installs a component for as long as it lives and puts the previous one back afterwards.
/// Declare it after the engine, so the component (and any screen it suspended the engine for)
/// goes before the engine does:
///     engine::Engine eng(...);
///     engine::ScopedNativeComponent native(std::make_shared<engine::DesktopNative>(config));
class ScopedNativeComponent {
  public:
    explicit ScopedNativeComponent(std::shared_ptr<NativeComponent> component)
        : previous_(NativeBridge::install(component)), component_(std::move(component)) {}
    ~ScopedNativeComponent() { NativeBridge::install(std::move(previous_)); }
    ScopedNativeComponent(const ScopedNativeComponent&) = delete;
    ScopedNativeComponent& operator=(const ScopedNativeComponent&) = delete;
    const std::shared_ptr<NativeComponent>& get() const { return component_; }

  private:
    std::shared_ptr<NativeComponent> previous_;
    std::shared_ptr<NativeComponent> component_;
};

/// A native class by name, as the game holds one ("AdHandle").
class NativeClass {
  public:
    explicit NativeClass(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void callStatic(std::string_view method, std::initializer_list<std::string_view> args = {},
                    std::shared_ptr<NativeListener> listener = nullptr) const {
        NativeBridge::callStatic(name_, method, args, std::move(listener));
    }

  private:
    std::string name_;
};

}  // namespace engine
