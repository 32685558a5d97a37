/*
 * Queues pointer events, Back and focus loss as they are fed, then turns them into the state
 * polled during a frame. beginFrame must run first, since it clears the edges that latch later
 * adds to; both take in events through drain, which hands each pointer event to apply.
 */
#include "engine/platform/input.h"

namespace engine {

// drain casts Kind to Action by number, so both enums must keep this order.
static_assert(static_cast<int>(InputObserver::Action::Down) == 0 &&
              static_cast<int>(InputObserver::Action::Move) == 1 &&
              static_cast<int>(InputObserver::Action::Up) == 2);

void Input::beginFrame() {
    wentDown_ = false;
    wentUp_ = false;
    back_ = focusLost_ = false;
    // Taken before drain, so moves fed between frames count in this frame's delta.
    framePosition_ = position_;
    drain();
}

void Input::latch() {
    drain();
}

void Input::pointerDown(float x, float y) {
    pending_.push_back({Kind::Down, {x, y}});
}
void Input::pointerMove(float x, float y) {
    pending_.push_back({Kind::Move, {x, y}});
}
void Input::pointerUp(float x, float y) {
    pending_.push_back({Kind::Up, {x, y}});
}

void Input::drain() {
    if (observer_ && backQueued_) observer_->backTaken();
    if (observer_ && focusQueued_) observer_->focusLossTaken();
    // Or-ed because drain runs again in latch, which must not erase what beginFrame took in.
    back_ = back_ || backQueued_;
    focusLost_ = focusLost_ || focusQueued_;
    backQueued_ = focusQueued_ = false;
    std::size_t i = 0;
    for (; i < pending_.size(); ++i) {
        const Pending& p = pending_[i];
        // A second edge in one frame waits for the next; so does everything after it.
        if (p.kind != Kind::Move && (wentDown_ || wentUp_)) break;
        // The observer also hears events that apply then ignores, such as a stray release.
        if (observer_) observer_->pointerTaken(static_cast<InputObserver::Action>(p.kind), p.at);
        apply(p.kind, p.at);
    }
    // With Down, Move, Up queued, the first two go and Up stays for the next frame.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Input::apply(Kind kind, glm::vec2 at) {
    switch (kind) {
        case Kind::Down:
            if (held_) {  // a second press without a release: the backend lost the release
                position_ = at;
                return;
            }
            held_ = true;
            wentDown_ = true;
            position_ = at;
            // A jump to the press point is not movement: delta restarts at zero here.
            framePosition_ = at;
            pressPosition_ = at;
            break;
        case Kind::Move:
            position_ = at;
            break;
        case Kind::Up:
            if (!held_) return;  // a release without a press (the press went to another window)
            held_ = false;
            wentUp_ = true;
            position_ = at;
            break;
    }
}

Touch Input::touch(int index) const {
    Touch t;
    if (index != 0 || touchCount() == 0) {
        t.phase = TouchPhase::Ended;
        return t;
    }
    t.position = position_;
    t.deltaPosition = position_ - framePosition_;
    // Edges outrank movement, so a press followed by a move still reads Began.
    if (wentDown_)
        t.phase = TouchPhase::Began;
    else if (wentUp_)
        t.phase = TouchPhase::Ended;
    else if (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f)
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    return t;
}

}  // namespace engine
