#pragma once
// Input: the pointer state the game polls (primary button down/up this frame, touches). One pointer
// is modelled: the mouse's primary button and the first touch are the same finger, so a backend feeds
// either through pointerDown/pointerMove/pointerUp and both views read it.
//
// Edges are per frame. What is fed is queued and taken in at two points: when a frame begins
// (beginFrame, for what tests and scripts fed between frames) and when the event system reads the
// pointer right after the backend's pollEvents (latch). A frame shows at most one edge of the pointer
// (down or up); when a press and its release arrive together (a quick tap between two frames), the
// release waits for the next frame, so every press is seen as Began in one frame and Ended in a later
// one. Main thread only.
#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, bottom-left origin
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Stationary;
};

/// Sees every pointer action the moment Input takes it in (a replay's recorder).
class InputObserver {
  public:
    enum class Action { Down, Move, Up };
    virtual ~InputObserver() = default;
    virtual void pointerTaken(Action action, glm::vec2 at) = 0;
    /// The app's Back, and a lost focus, as the frame takes them in.
    virtual void backTaken() = 0;
    virtual void focusLossTaken() = 0;
};

class Input {
  public:
    /// One observer at a time (null: none); it must outlive its registration.
    void setObserver(InputObserver* observer) { observer_ = observer; }

    /// Clears the per-frame edges (went down / went up) and takes in what waits. Called by
    /// Engine::frame before pollEvents.
    void beginFrame();
    /// Takes in what the backend fed during pollEvents. Called by the event system.
    void latch();

    // ---- fed by backends (and by tests and the script runner through the same calls);
    //      screen pixels, origin at the bottom-left corner, y up.
    void pointerDown(float x, float y);
    void pointerMove(float x, float y);
    void pointerUp(float x, float y);

    /// The app's Back (Escape on the desktop, the phone's Back key) was pressed.
    void pressBack() { backQueued_ = true; }
    /// The window lost the focus (the app went to the background); it shows when the game runs again.
    void loseFocus() { focusQueued_ = true; }

    /// Drops what was fed and not yet taken in (a replay drops the window's live pointer).
    void discardPending() {
        pending_.clear();
        backQueued_ = focusQueued_ = false;
    }

    // ---- polled by the game
    /// The primary button (0) went down / up this frame. Other buttons are never reported.
    bool getMouseButtonDown(int button) const { return button == 0 && wentDown_; }
    bool getMouseButtonUp(int button) const { return button == 0 && wentUp_; }
    bool getMouseButton(int button) const { return button == 0 && held_; }
    glm::vec2 mousePosition() const { return position_; }
    /// 1 while the finger is down and in the frame it lifts, else 0.
    int touchCount() const { return (held_ || wentUp_) ? 1 : 0; }
    /// The touch at `index`; only index 0 exists (see touchCount). Others read as an ended touch.
    Touch touch(int index) const;

    /// Back was pressed this frame (one edge per press).
    bool backPressed() const { return back_; }
    /// The app was away (the focus lost) since the previous frame the game ran.
    bool focusWasLost() const { return focusLost_; }

    // ---- read by the event system
    bool pressed() const { return held_; }
    bool wentDown() const { return wentDown_; }
    bool wentUp() const { return wentUp_; }
    glm::vec2 position() const { return position_; }
    /// Where the pointer was when it went down most recently.
    glm::vec2 pressPosition() const { return pressPosition_; }

  private:
    enum class Kind { Down, Move, Up };
    struct Pending {
        Kind kind;
        glm::vec2 at;
    };
    void apply(Kind kind, glm::vec2 at);
    void drain();

    bool held_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 framePosition_{0.0f};  // where the pointer was when this frame began
    glm::vec2 pressPosition_{0.0f};
    std::vector<Pending> pending_;  // fed and not yet taken in, in order
    InputObserver* observer_ = nullptr;
    bool back_ = false, backQueued_ = false;
    bool focusLost_ = false, focusQueued_ = false;
};

}  // namespace engine
