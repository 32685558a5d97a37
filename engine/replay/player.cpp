/*
 * Feeds a parsed replay back into an engine through its frame tap. Cursors into the replay's lists
 * only move forward, and played_ counts finished frames, so the frame under way is played_ + 1 in
 * both beforeInput and frameTime. afterFrame raises that count and then reports the marks now due,
 * so it has to run once per frame, after the other two.
 */
#include "engine/replay/player.h"
#include "engine/platform/input.h"

#include "engine/platform/log.h"

namespace engine::replay {

Player::Player(Engine& engine, const Replay& replay) : engine_(engine), replay_(replay) {
    engine_.setFrameTap(this);
    finished_ = replay_.frames == 0;
}

Player::~Player() {
    engine_.setFrameTap(nullptr);
}

void Player::startMarks() {
    marksUpTo(0);
}

// A mark is passed even when no handler is set, so set the handler before startMarks or the early
// marks go unreported.
void Player::marksUpTo(std::uint64_t frames) {
    for (; mark_ < replay_.marks.size() && replay_.marks[mark_].frames <= frames; ++mark_)
        if (onMark_) onMark_(replay_.marks[mark_].name);
}

std::optional<AdAnswer> Player::nextAd() {
    if (ad_ >= replay_.ads.size()) {
        log::warn("replay: the game asked for more rewarded videos than the recording answered");
        return std::nullopt;
    }
    return replay_.ads[ad_++];
}

void Player::beforeInput(Engine& engine) {
    const std::uint64_t frame = played_ + 1;
    engine::Input& in = engine.input();
    in.discardPending();  // only what was recorded plays
    for (; input_ < replay_.inputs.size() && replay_.inputs[input_].frame <= frame; ++input_) {
        const Input& i = replay_.inputs[input_];
        switch (i.kind) {
            case Kind::PointerDown:
                in.pointerDown(i.x, i.y);
                break;
            case Kind::PointerMove:
                in.pointerMove(i.x, i.y);
                break;
            case Kind::PointerUp:
                in.pointerUp(i.x, i.y);
                break;
            case Kind::Key:
                if (i.code == backKey) in.pressBack();
                break;
            case Kind::Focus:
                if (i.code == 0) in.loseFocus();
                break;
            default:
                break;
        }
    }
}

double Player::frameTime(Engine&, double) {
    const std::uint64_t frame = played_ + 1;
    // Parsed steps ascend strictly by frame, so testing the next one is enough. A stored 16667
    // returns 0.016667, by the same division the recorder used.
    if (step_ < replay_.steps.size() && replay_.steps[step_].frame == frame)
        return static_cast<double>(replay_.steps[step_++].micros) / 1e6;
    return replay_.header.step;
}

void Player::afterFrame(Engine&) {
    ++played_;
    marksUpTo(played_);
    if (played_ >= replay_.frames) finished_ = true;
}

}  // namespace engine::replay
