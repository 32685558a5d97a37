#include "harness/game_harness.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/scene_object.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/input.h"
#include "engine/platform/random.h"
#include "engine/platform/settings.h"
#include "engine/ui/press_point.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/text_label.h"
#include "game/battle/StartScene.h"
#include "game/core/GameComponents.h"
#include "harness/game_fixture.h"

namespace fenroot::test {

GameHarness::GameHarness(HarnessOptions options) : options_(options) {
    // Clears whatever earlier code in the same process left in the singletons.
    resetGameState();
    engine::HeadlessConfig config;
    config.step = options.step;
    config.screen = options.screen;
    auto backend = std::make_unique<engine::HeadlessBackend>(config);
    // Taken before the move below empties the local pointer.
    backend_ = backend.get();
    engine_ = std::make_unique<engine::Engine>(std::move(backend));
    // Components, seed, folders and native bridge are all in place before the scene loads, so its
    // start-up code already runs with them.
    registerGameComponents(engine_->components());
    engine_->random().setSeed(options.seed);
    if (!options.assetRoot.empty()) engine_->resources().setRoot(options.assetRoot);
    if (!options.dataDir.empty()) engine_->settings().setDataDir(options.dataDir);
    engine::DesktopNativeConfig native;
    native.policy = options.ads;
    native.videoSeconds = options.videoSeconds;
    native_ = std::make_shared<engine::DesktopNative>(native);
    // The replaced bridge is kept so the destructor can put it back.
    previousNative_ = engine::NativeBridge::install(native_);
    if (options.loadStartScene)
        StartScene::Load(*engine_);
    else
        engine_->sceneLoaded();
}

GameHarness::~GameHarness() {
    engine::NativeBridge::install(previousNative_);
    native_.reset();
    engine_.reset();
    resetGameState();
}

void GameHarness::pointerDown(glm::vec2 at) {
    engine_->input().pointerDown(at.x, at.y);
}
void GameHarness::pointerMove(glm::vec2 to) {
    engine_->input().pointerMove(to.x, to.y);
}
void GameHarness::pointerUp(glm::vec2 at) {
    engine_->input().pointerUp(at.x, at.y);
}

void GameHarness::drag(glm::vec2 from, glm::vec2 to, int steps) {
    // Keeps the division below valid: zero or negative steps become one jump to the end.
    if (steps < 1) steps = 1;
    pointerDown(from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        // Measured from the start instead of accumulated, so rounding does not build up: with 8
        // steps, i = 4 is halfway and i = 8 gives a fraction of exactly 1.
        pointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        frames(1);
    }
    pointerUp(to);
    frames(1);
}

// On false, `out` keeps its old value.
bool GameHarness::screenCentre(std::string_view path, glm::vec2& out) const {
    engine::SceneObject* obj = find(path);
    if (!obj) return false;
    auto* rect = obj->getComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::ScreenRect r = rect->screenRect();
    out = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return true;
}

bool GameHarness::press(std::string_view path) {
    const engine::PressPoint p = engine::findPressPoint(*engine_, path);
    // A failed press sends no input and runs no frame.
    if (!p) return false;
    const glm::vec2 at = p.at;
    pointerDown(at);
    frames(1);
    pointerUp(at);
    frames(1);
    return true;
}

std::vector<std::string> GameHarness::analytics() const {
    return native_->analyticsEvents();
}
std::vector<std::string> GameHarness::toasts() const {
    return native_->toasts();
}

std::vector<std::string> GameHarness::sounds() const {
    std::vector<std::string> out;
    for (const auto& r : engine_->audio().played()) out.emplace_back(r.clip);
    return out;
}

std::size_t GameHarness::soundCount(std::string_view clip) const {
    std::size_t n = 0;
    // Adds 1 for an exact name match, 0 otherwise.
    for (const auto& r : engine_->audio().played()) n += r.clip == clip;
    return n;
}

std::string GameHarness::label(std::string_view path) const {
    engine::SceneObject* obj = find(path);
    // A missing object and an empty label both read as an empty string.
    if (!obj) return {};
    if (auto* t = obj->getComponent<engine::Text>()) return t->text;
    if (auto* t = obj->getComponent<engine::TextLabel3D>()) return t->text;
    return {};
}

// Counts every Error line, with no exceptions for expected ones.
std::size_t GameHarness::unexpectedErrors() const {
    std::size_t n = 0;
    for (const engine::LogLine& line : log_.lines())
        if (line.level == engine::LogLevel::Error) ++n;
    return n;
}

}  // namespace fenroot::test
