#pragma once
// PointerTranslator: turns SDL's mouse and finger events into the engine's one pointer, so a mouse
// and a touch screen both play the game the same way. The first button or finger to go down owns
// the pointer until it goes up; other fingers are ignored meanwhile (the game is played with one).
// Mouse events that SDL made up from touches (and touches made up from the mouse) are dropped here
// as well as switched off by hint, so nothing arrives twice.
#include <SDL.h>

#include <glm/vec2.hpp>

#include "engine/backends/sdl/viewport.h"

namespace engine::sdl {

/// Where pointer actions go; positions are the game's screen pixels (bottom-left origin, y up).
class PointerSink {
  public:
    virtual ~PointerSink() = default;
    virtual void pointerDown(glm::vec2 position, int pointerId) = 0;
    virtual void pointerMove(glm::vec2 position, int pointerId) = 0;
    virtual void pointerUp(glm::vec2 position, int pointerId) = 0;
    /// The mouse moved with no button held: only the polled mouse position follows it.
    virtual void hover(glm::vec2 /*position*/) {}
};

/// How window coordinates relate to the drawable: SDL reports mouse positions in window points,
/// which differ from output pixels on high-DPI screens.
struct PointerMapping {
    Viewport viewport;
    float pixelsPerPointX = 1, pixelsPerPointY = 1;
    int outputWidth = designWidth, outputHeight = designHeight;
};

class PointerTranslator {
  public:
    static constexpr int mouseId = -1;

    void setMapping(const PointerMapping& mapping) { mapping_ = mapping; }
    const PointerMapping& mapping() const { return mapping_; }

    /// Handles the event if it is a pointer event; returns whether it was one.
    bool handle(const SDL_Event& event, PointerSink& sink);
    /// Ends a press in progress (the window lost focus or was hidden), so no press stays stuck.
    void cancel(PointerSink& sink);

    bool pressed() const { return owner_ != Owner::None; }

  private:
    enum class Owner { None, Mouse, Finger };
    glm::vec2 fromWindow(int x, int y) const;
    glm::vec2 fromTouch(float nx, float ny) const;

    PointerMapping mapping_;
    Owner owner_ = Owner::None;
    SDL_FingerID finger_ = 0;
    int touchIndex_ = 0;  // the engine's id of the owning finger (0: the first touch)
    glm::vec2 last_{0.0f};
};

}  // namespace engine::sdl
