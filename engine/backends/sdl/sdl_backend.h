#pragma once
// SdlBackend: the engine on a real window. It owns the SDL window and renderer, reads mouse, touch,
// keyboard and window events into the engine, draws each frame through the Painter, paces frames to
// the display, plays sound through SDL2_mixer and stands in for the vibration motor.
//
// The game always sees a 720x1280 portrait screen; the window may have any size (letterboxed,
// high-DPI aware, F11 for fullscreen). While the window is minimised or hidden, and while it has lost
// focus unless runInBackground is set, the backend suspends the game as a phone suspends a
// backgrounded app: pollEvents sleeps on the event queue, no game time passes and the sound is
// paused until the window comes back.
//
// Over the game go the native stand-in's screens (a rewarded video, cards, banner, toasts).
//
// Main thread only. SDL is initialised by create() and shut down with the backend.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/painter.h"
#include "engine/backends/sdl/pointer_translator.h"
#include "engine/backends/sdl/scene_renderer.h"
#include "engine/backends/sdl/sprite_textures.h"
#include "engine/backends/sdl/viewport.h"
#include "engine/backends/window_request.h"
#include "engine/core/backend.h"
#include "engine/native/overlay.h"

namespace engine::sdl {

class SdlBackend : public Backend {
  public:
    /// Opens the window and renderer; nullptr (with an error logged) when SDL cannot give a window.
    static std::unique_ptr<SdlBackend> create(const WindowRequest& request = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void attach(Engine& engine) override;
    void pollEvents(Engine& engine) override;
    double frameDelta() override;
    void render(Engine& engine) override;
    ScreenInfo screen() const override;
    bool quitRequested() const override { return quit_; }
    const char* name() const override { return "sdl"; }

    /// Draws the current state of the scene and writes it to a PNG file (the game's screen only,
    /// without the bars). Returns false, logged, when it cannot be written.
    bool saveScreenshot(Engine& engine, const std::string& path) override;
    bool canSaveScreenshots() const override { return true; }
    void setPlainGround(bool shown) override { scene_->ground().enabled = shown; }

    /// Handles one SDL event as pollEvents would (pointer, keys, window state). Tests feed events here.
    void handle(const SDL_Event& event, Engine& engine);

    /// A short shake of the picture (the vibration stand-in when there is no gamepad).
    void shake(float seconds);
    void requestQuit() { quit_ = true; }
    bool suspended() const;
    void toggleFullscreen();
    /// The game's language (0..5): Han characters take Japanese forms in Japanese (3).
    void setLanguage(int language) override {
        painter_->setCjkLanguage(language);
        sprites_->setCjkLanguage(language);
    }

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    Painter& painter() { return *painter_; }
    SceneRenderer& sceneRenderer() { return *scene_; }
    const Viewport& viewport() const { return viewport_; }
    /// Time from the backend's creation to its first presented frame, seconds (0 before it).
    double firstFrameSeconds() const { return firstFrameSeconds_; }
    /// Pointer events go here instead of the engine's input when set (tests).
    PointerTranslator& pointer() { return pointer_; }

  private:
    SdlBackend() = default;
    bool open(const WindowRequest& request);
    void updateMapping();
    void enterSuspension(Engine& engine);
    void leaveSuspension(Engine& engine);
    void pace();
    void drawFrame(Engine& engine);

    WindowRequest request_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<SpriteTextures> sprites_;
    std::unique_ptr<SceneRenderer> scene_;
    PointerTranslator pointer_;
    Viewport viewport_;
    SDL_GameController* pad_ = nullptr;
    OverlayDrawList overlay_;  // what the native stand-in draws over the game

    bool quit_ = false;
    bool minimized_ = false, hidden_ = false, focusLost_ = false;
    bool isSuspended_ = false;
    bool vsyncActive_ = false;
    bool presentWaited_ = false;
    Uint64 created_ = 0;
    Uint64 lastFrame_ = 0;
    Uint64 nextPresent_ = 0;
    double refreshPeriod_ = 1.0 / 60.0;
    double firstFrameSeconds_ = 0;
    double shakeUntil_ = 0;
    double shakeLength_ = 0;
    bool audioOpen_ = false;
};

}  // namespace engine::sdl
