#pragma once
// Backend: what the engine asks of a platform. Two equal peers implement it: the headless backend
// (fixed step, no window; tests and bots) and the SDL backend (a real window, sound and input).
// Called from the main thread only, by Engine::frame.

namespace engine {

class Engine;

/// A rectangle in screen pixels, origin at the bottom-left corner, y up (the engine's screen space).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct ScreenInfo {
    int width = 720;  // pixels
    int height = 1280;
    ScreenRect safeArea{0, 0, 720, 1280};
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
};

}  // namespace engine
