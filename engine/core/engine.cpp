#include "engine/core/engine.h"

#include <cassert>

#include "engine/assets/component_registry.h"
#include "engine/assets/engine_components.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/random.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"
#include "engine/platform/vibration.h"
#include "engine/tasks/main_thread.h"
#include "engine/tasks/scheduler.h"
#include "engine/ui/event_system.h"
#include "engine/world/physics.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)),
      settings_(std::make_unique<Settings>()),
      components_(std::make_unique<ComponentRegistry>()),
      resources_(std::make_unique<Resources>()),
      audio_(std::make_unique<Audio>()),
      vibration_(std::make_unique<Vibration>()),
      input_(std::make_unique<Input>()),
      eventSystem_(std::make_unique<EventSystem>(*this)),
      mainThread_(std::make_unique<MainThreadQueue>()),
      physics_(std::make_unique<Physics>()),
      time_(std::make_unique<Time>()),
      random_(std::make_unique<Random>()),
      events_(std::make_unique<EventBus>()),
      scheduler_(std::make_unique<Scheduler>()),
      scene_(std::make_unique<Scene>()),
      previous_(g_current) {
    registerEngineComponents(*components_);
    registerEngineLoaders(*resources_, *components_);
    g_current = this;
    backend_->attach(*this);
}

Engine::~Engine() {
    // Routines may hold Refs into the scene and components may touch services while they are
    // destroyed: stop routines first, then free the scene, then the rest.
    scheduler_->stopAll();
    scene_->clear();
    scene_.reset();
    g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no engine is running: construct an engine::Engine first");
    return *g_current;
}

bool Engine::hasCurrent() {
    return g_current != nullptr;
}

void Engine::sceneLoaded() {
    events_->onSceneLoaded();
    time_->timeSinceLevelLoad = 0;
}

// The frame. This is the only place that fixes the order of a frame's phases.
bool Engine::frame() {
    // Platform events first, so everything below sees this frame's input.
    input_->beginFrame();
    backend_->pollEvents(*this);
    if (quitRequested()) return false;
    // A native screen covering the game takes this frame's input and real time and is drawn over
    // the frozen game; the game itself waits, so no game time passes.
    if (suspended()) {
        const double away = backend_->frameDelta();
        mainThread_->drain();
        stepNative(away);
        backend_->render(*this);
        return true;
    }
    if (tap_) tap_->beforeInput(*this);
    // Pointer events reach the UI before any component updates, as a touch would.
    eventSystem_->process(*this);
    // Work other threads handed to the main thread (ad results, background loads).
    mainThread_->drain();
    // The clock moves once per frame; everything below reads the same delta.
    const double measured = backend_->frameDelta();
    time_->advance(tap_ ? tap_->frameTime(*this, measured) : measured);
    // The native side's screens and toasts keep their own time on the unscaled clock: a paused
    // game (time scale 0) still sees a toast go.
    stepNative(time_->unscaledDeltaTime);
    scheduler_->beginFrame(time_->frameCount);
    // First-live notifications, then the per-frame updates of active components.
    scene_->updatePass();
    // Routines resume after the updates, in start order.
    scheduler_->resumeDue(time_->deltaTime);
    // Trigger contacts are found once everything has moved: updates and routines both move things.
    physics_->step(*scene_);
    // Late updates see where everything ended up this frame.
    scene_->lateUpdatePass();
    // Finished one-shots are let go and the device hears about this frame's sounds.
    audio_->update();
    // Draw what the frame produced.
    backend_->render(*this);
    // Destruction takes effect at the end of the frame, after everyone had a chance to look.
    scene_->flushDestroyed();
    if (tap_) tap_->afterFrame(*this);
    return true;
}

void Engine::stepNative(double realSeconds) {
    // Most frames of a game without native screens: no lock, no shared ownership taken.
    if (!NativeBridge::installed()) return;
    if (const auto native = NativeBridge::component()) native->step(*this, realSeconds);
}

void Engine::suspend() {
    if (suspendDepth_++ == 0) audio_->pauseAll();
}

void Engine::resume() {
    if (suspendDepth_ == 0) return;
    if (--suspendDepth_ == 0) audio_->resumeAll();
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i)
        if (!frame()) return;
}

void Engine::runSeconds(double seconds) {
    const double end = time_->unscaledTime + seconds - 1e-9;
    while (time_->unscaledTime < end)
        if (!frame()) return;
}

}  // namespace engine
