#pragma once
// Engine: the context that owns the scene, the clock, randomness, the routine scheduler, the event
// bus and the backend, and runs the frame (see frame() for its order).
//
// One Engine is current at a time (the last one constructed and not yet destroyed); game code reaches
// its services through the free functions below. Main thread only.
#include <memory>

#include "engine/core/backend.h"

namespace engine {

// The services are only named here: the Engine holds each one through a pointer, so this header
// does not need their definitions and what includes it pays only for what it uses. Include a
// service's own header to use it.
class Audio;
class ComponentRegistry;
class EventBus;
class EventSystem;
class Input;
class MainThreadQueue;
class Physics;
class Random;
class Resources;
class Scene;
class Scheduler;
class Settings;
struct Time;
class Vibration;

/// Looks over the shoulder of every game frame (a replay's recorder or player). Frames in which
/// the engine is suspended are not game frames and are not shown to it.
class FrameTap {
  public:
    virtual ~FrameTap() = default;
    /// After the platform's events, before the UI sees the pointer: a player feeds input here.
    virtual void beforeInput(Engine& engine) = 0;
    /// The time this frame covers, given what the backend measured; the clock moves by the answer.
    virtual double frameTime(Engine& engine, double measured) = 0;
    /// The frame is done (after destruction took effect).
    virtual void afterFrame(Engine& engine) = 0;
};

class Engine {
  public:
    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    /// The game asks to end (the player quit from its home screen): frame() returns false from the
    /// next frame on, as when the window is closed.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_ || backend_->quitRequested(); }

    /// Runs one frame. Returns false once the backend or the game asks to quit.
    bool frame();
    /// Runs frames until `n` have run or the backend asks to quit.
    void runFrames(int n);
    /// Runs frames until `seconds` of unscaled time have passed (the headless step makes it exact).
    void runSeconds(double seconds);

    Scene& scene() { return *scene_; }
    Scheduler& scheduler() { return *scheduler_; }
    EventBus& events() { return *events_; }
    Time& time() { return *time_; }
    Random& random() { return *random_; }
    Backend& backend() { return *backend_; }
    Input& input() { return *input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    MainThreadQueue& mainThread() { return *mainThread_; }
    Physics& physics() { return *physics_; }
    Audio& audio() { return *audio_; }
    Settings& settings() { return *settings_; }
    Resources& resources() { return *resources_; }
    /// The component types templates can name: the engine's own, and what the program added.
    ComponentRegistry& components() { return *components_; }
    Vibration& vibration() { return *vibration_; }
    /// The screen as the game may use it: the backend's, less a strip at the bottom that a native
    /// banner covers (see setBottomInset), which is outside the safe area while it shows.
    ScreenInfo screen() const {
        ScreenInfo s = backend_->screen();
        if (bottomInset_ > s.safeArea.y) {
            const float cut = bottomInset_ - s.safeArea.y;
            s.safeArea.y = bottomInset_;
            s.safeArea.height = s.safeArea.height > cut ? s.safeArea.height - cut : 0.0f;
        }
        return s;
    }
    /// A native banner covers `pixels` at the bottom of the screen (0: none). Main thread.
    void setBottomInset(float pixels) { bottomInset_ = pixels > 0 ? pixels : 0.0f; }
    float bottomInset() const { return bottomInset_; }

    /// The scene finished loading: the event bus drops its non-permanent registrations and the
    /// scene clock restarts.
    void sceneLoaded();

    /// A native screen covers the game (a rewarded video), as a phone's ad activity covers it:
    /// while suspended, a frame only reads platform events, runs the main-thread queue and draws;
    /// no updates, no routines, no game time, and the sound holds. Calls nest. Main thread only.
    void suspend();
    void resume();
    bool suspended() const { return suspendDepth_ > 0; }

    /// One tap at a time (null: none); it must outlive its registration.
    void setFrameTap(FrameTap* tap) { tap_ = tap; }

  private:
    /// The native phase: the installed native component's screens step (see NativeComponent::step).
    void stepNative(double realSeconds);

    std::unique_ptr<Backend> backend_;
    // Services are declared before the scene so they outlive it: components use them while the
    // scene is torn down.
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<ComponentRegistry> components_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Vibration> vibration_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<MainThreadQueue> mainThread_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Time> time_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<EventBus> events_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Scene> scene_;
    Engine* previous_ = nullptr;
    int suspendDepth_ = 0;
    float bottomInset_ = 0.0f;
    bool quitRequested_ = false;
    FrameTap* tap_ = nullptr;
};

// Services of the current engine.
inline Scene& scene() {
    return Engine::current().scene();
}
inline Scheduler& scheduler() {
    return Engine::current().scheduler();
}
inline EventBus& events() {
    return Engine::current().events();
}
inline Time& time() {
    return Engine::current().time();
}
inline Random& random() {
    return Engine::current().random();
}
inline Input& input() {
    return Engine::current().input();
}
inline MainThreadQueue& mainThread() {
    return Engine::current().mainThread();
}
inline Physics& physics() {
    return Engine::current().physics();
}
inline Audio& audio() {
    return Engine::current().audio();
}
inline Settings& settings() {
    return Engine::current().settings();
}
inline Resources& resources() {
    return Engine::current().resources();
}
inline ComponentRegistry& components() {
    return Engine::current().components();
}
inline Vibration& vibration() {
    return Engine::current().vibration();
}

}  // namespace engine
