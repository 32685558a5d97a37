#pragma once
// Backend: what the engine asks of a platform. Two equal peers implement it: the headless backend
// (fixed step, no window; tests and bots) and the SDL backend (a real window, sound and input).
// Called from the main thread only: the per-frame calls by Engine::frame, the rest by whoever runs the
// program. What only a backend that draws can do has a default here that does nothing, so callers
// never need to know which backend they have.
#include <string>

#include "engine/core/design_screen.h"

namespace engine {

class Engine;

/// A rectangle in screen pixels, origin at the bottom-left corner, y up (the engine's screen space).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct ScreenInfo {
    int width = designWidth;  // pixels
    int height = designHeight;
    ScreenRect safeArea{0, 0, designWidth, designHeight};
};

class Backend {
  public:
    virtual ~Backend() = default;
    /// Called once when the engine takes the backend.
    virtual void attach(Engine& /*engine*/) {}
    /// Reads platform events (input, window, focus) into the engine. First phase of a frame.
    virtual void pollEvents(Engine& engine) = 0;
    /// Seconds of real time this frame covers (a fixed step on the headless backend). May block
    /// (vsync, a suspended window).
    virtual double frameDelta() = 0;
    /// Draws the frame. Headless: nothing.
    virtual void render(Engine& /*engine*/) {}
    virtual ScreenInfo screen() const = 0;
    /// The user asked to quit (window closed).
    virtual bool quitRequested() const { return false; }
    virtual const char* name() const = 0;

    // ---- what only a backend that draws does (the headless backend answers with nothing)

    /// The game's language (0 Chinese ... 5 Portuguese) for drawing text: Han characters take
    /// Japanese forms in Japanese.
    virtual void setLanguage(int /*language*/) {}
    /// Whether saveScreenshot can give a picture at all.
    virtual bool canSaveScreenshots() const { return false; }
    /// Draws the current state of the scene and writes the screen to a PNG file. False when it
    /// could not (logged), and always without a renderer.
    virtual bool saveScreenshot(Engine& /*engine*/, const std::string& /*file*/) { return false; }
    /// A renderer may lay a plain ground under the battle camera for scenes with no field of their
    /// own; a scene that lays its own switches it off.
    virtual void setPlainGround(bool /*shown*/) {}
};

}  // namespace engine
