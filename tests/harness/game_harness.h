#pragma once
// GameHarness: the whole game on the headless backend (fixed 1/60 s step, 720x1280 portrait screen,
// seeded randomness, settings in memory), for flow tests. It boots the start scene as the program
// does, then lets a test act as a player (drag, tap a control by its path), let game time pass, and
// read what a player and the game's services would see: objects, labels, stored settings, log lines,
// events sent.
//
// One harness at a time. Its destructor tears the engine and every game singleton down, so each test
// starts from a fresh game.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/native/ad_policy.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace engine {
class DesktopNative;
class NativeComponent;
}  // namespace engine

namespace fenroot::test {

struct HarnessOptions {
    std::uint64_t seed = 1;
    engine::ScreenInfo screen{};
    double step = 1.0 / 60.0;
    /// False: an empty scene (a test builds what it needs itself).
    bool loadStartScene = true;
    /// Another asset root (empty: the source tree's assets folder).
    std::string assetRoot;
    /// How the desktop ad stand-in answers rewarded videos (scripted answers still come from its
    /// own thread). Interstitials are counted, never shown.
    engine::AdPolicy ads{engine::AdPolicy::Kind::Succeed, 0};
    /// How long an interactive video plays, in wall seconds.
    double videoSeconds = 5.0;
    /// A folder for the stored settings; empty keeps them in memory. Two harnesses on the same
    /// folder, one after the other, are the game started twice on one device.
    std::string dataDir;

    static HarnessOptions seeded(std::uint64_t seed) {
        HarnessOptions o;
        o.seed = seed;
        return o;
    }
};

class GameHarness {
  public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::HeadlessBackend& backend() { return *backend_; }
    engine::Scene& scene() { return engine_->scene(); }
    std::uint64_t seed() const { return options_.seed; }

    // ---- time
    void frames(int n) { engine_->runFrames(n); }
    /// Runs frames until `seconds` of real time have passed (game time follows the time scale).
    void advance(double seconds) { engine_->runSeconds(seconds); }

    // ---- the finger (screen pixels, origin bottom-left, y up)
    void pointerDown(glm::vec2 at);
    void pointerMove(glm::vec2 to);
    void pointerUp(glm::vec2 at);
    /// Presses at `from`, moves to `to` in `steps` frames and releases there (one frame each).
    void drag(glm::vec2 from, glm::vec2 to, int steps = 8);
    /// Taps the centre of the control at `path` ("Canvas/choosePanel/startBtn"). False when it does not
    /// exist, is inactive, or is not what a tap there would reach.
    bool press(std::string_view path);
    /// Where the centre of a UI node is on screen; nothing when it has no rectangle.
    bool screenCentre(std::string_view path, glm::vec2& out) const;

    // ---- reading
    engine::SceneObject* find(std::string_view path) const { return engine_->scene().findPath(path); }
    /// The text of a UI label or a 3D label at `path`; empty when there is none.
    std::string label(std::string_view path) const;
    int settingInt(std::string_view key, int defaultValue = 0) const {
        return engine_->settings().getInt(key, defaultValue);
    }
    std::string settingString(std::string_view key) const { return engine_->settings().getString(key); }
    const engine::LogCapture& log() const { return log_; }
    bool logged(std::string_view fragment) const { return log_.contains(fragment); }
    std::size_t logCount(engine::LogLevel level, std::string_view fragment) const {
        return log_.count(level, fragment);
    }
    /// Error lines logged so far: what a healthy run must not log.
    std::size_t unexpectedErrors() const;

    /// The desktop ad, toast and analytics stand-in the game talks to.
    engine::DesktopNative& native() { return *native_; }
    /// Every analytics text sent so far ("Fenroot-APP-进入游戏"), oldest first.
    std::vector<std::string> analytics() const;
    /// Every toast shown so far, oldest first.
    std::vector<std::string> toasts() const;
    /// Clip names ("audio/sound/eat") of every sound started so far, oldest first.
    std::vector<std::string> sounds() const;
    /// How many times the clip was started.
    std::size_t soundCount(std::string_view clip) const;

    /// Records every broadcast of a typed event from now on.
    template <class... A>
    std::shared_ptr<std::vector<std::tuple<A...>>> record(engine::EventName<A...> name) {
        auto out = std::make_shared<std::vector<std::tuple<A...>>>();
        recordings_ += engine_->events().add(name, [out](A... a) { out->emplace_back(a...); });
        return out;
    }

  private:
    HarnessOptions options_;
    engine::LogCapture log_;
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::DesktopNative> native_;
    std::shared_ptr<engine::NativeComponent> previousNative_;
    engine::Subscriptions recordings_;  // record()'s, for the harness's life
};

}  // namespace fenroot::test
