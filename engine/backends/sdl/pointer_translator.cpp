/*
 * Lets one mouse button or one finger at a time drive a single game pointer. A press claims
 * ownership in owner_, moves and releases pass only when they come from that owner, and the
 * release gives it up. Positions are converted to game pixels before they reach the sink, and
 * last_ keeps the newest so that cancel can end a press without an event to take a position from.
 */
#include "engine/backends/sdl/pointer_translator.h"

namespace engine::sdl {

// With two pixels per point, for example, x = 100 becomes output pixel 200 before the viewport
// maps it.
glm::vec2 PointerTranslator::fromWindow(int x, int y) const {
    return mapping_.viewport.outputToScreen(static_cast<float>(x) * mapping_.pixelsPerPointX,
                                            static_cast<float>(y) * mapping_.pixelsPerPointY);
}

glm::vec2 PointerTranslator::fromTouch(float nx, float ny) const {
    return mapping_.viewport.touchToScreen(nx, ny, mapping_.outputWidth, mapping_.outputHeight);
}

bool PointerTranslator::handle(const SDL_Event& e, PointerSink& sink) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A made-up mouse event still counts as handled: true tells the caller it was a
            // pointer event, though the sink hears nothing.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            if (e.button.button == SDL_BUTTON_LEFT && owner_ == Owner::None) {
                owner_ = Owner::Mouse;
                last_ = fromWindow(e.button.x, e.button.y);
                sink.pointerDown(last_, mouseId);
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // After cancel the owner is None, so the button's real release, coming later, is
            // dropped and the sink gets no second pointerUp.
            if (e.button.button == SDL_BUTTON_LEFT && owner_ == Owner::Mouse) {
                owner_ = Owner::None;
                last_ = fromWindow(e.button.x, e.button.y);
                sink.pointerUp(last_, mouseId);
            }
            return true;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            const glm::vec2 p = fromWindow(e.motion.x, e.motion.y);
            if (owner_ == Owner::Mouse) {
                last_ = p;
                sink.pointerMove(p, mouseId);
            } else if (owner_ == Owner::None) {
                sink.hover(p);
            }
            return true;
        }
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            if (owner_ == Owner::None) {
                owner_ = Owner::Finger;
                finger_ = e.tfinger.fingerId;
                touchIndex_ = 0;
                last_ = fromTouch(e.tfinger.x, e.tfinger.y);
                sink.pointerDown(last_, touchIndex_);
            }
            return true;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            if (owner_ == Owner::Finger && e.tfinger.fingerId == finger_) {
                last_ = fromTouch(e.tfinger.x, e.tfinger.y);
                sink.pointerMove(last_, touchIndex_);
            }
            return true;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            if (owner_ == Owner::Finger && e.tfinger.fingerId == finger_) {
                owner_ = Owner::None;
                last_ = fromTouch(e.tfinger.x, e.tfinger.y);
                sink.pointerUp(last_, touchIndex_);
            }
            return true;
        default:
            return false;
    }
}

void PointerTranslator::cancel(PointerSink& sink) {
    if (owner_ == Owner::None) return;
    const int id = owner_ == Owner::Mouse ? mouseId : touchIndex_;
    // Given up before the sink is called, so pressed() already reads false inside the callback and
    // a nested cancel does nothing.
    owner_ = Owner::None;
    sink.pointerUp(last_, id);
}

}  // namespace engine::sdl
