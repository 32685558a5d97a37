/*
 * Turns what a running engine takes in into body records, and can close them into a whole file at
 * any moment. Input callbacks write at once, frameTime counts the frame, and afterFrame moves over
 * the ad answers queued by other threads, so those threads never touch body_ themselves.
 */
#include "engine/replay/recorder.h"
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/log.h"

namespace engine::replay {

Recorder::Recorder(Engine& engine, Header header, std::size_t capacity)
    : engine_(engine),
      header_(std::move(header)),
      headerBytes_(encodeHeader(header_)),
      capacity_(capacity),
      body_(capacity) {
    adsWaiting_.reserve(8);
    engine_.setFrameTap(this);
    engine_.input().setObserver(this);
}

Recorder::~Recorder() {
    engine_.setFrameTap(nullptr);
    engine_.input().setObserver(nullptr);
}

// The frame 0 here is filler: the reader takes an answer's frame from its place in the body.
void Recorder::adAnswered(bool success, std::int32_t code) {
    std::lock_guard lock(adMutex_);
    adsWaiting_.push_back({0, success, code});
}

double Recorder::frameTime(Engine&, double measured) {
    if (measured == header_.step) {
        body_.frame(0);
        return measured;
    }
    // The engine gets the rounded time back, so 0.0166674 is stored as 16667 and played as
    // 0.016667. The floor is 1 because frame() takes 0 to mean the header's step.
    const double rounded = std::nearbyint(measured * 1e6);
    const auto micros = static_cast<std::uint32_t>(
        std::clamp(std::isfinite(rounded) ? rounded : 1.0, 1.0, static_cast<double>(maxStepMicros)));
    body_.frame(micros);
    return static_cast<double>(micros) / 1e6;
}

void Recorder::afterFrame(Engine&) {
    {
        std::lock_guard lock(adMutex_);
        for (const AdAnswer& a : adsWaiting_) body_.adResult(a.success, a.code);
        adsWaiting_.clear();
    }
    if (body_.full() && !fullLogged_) {
        fullLogged_ = true;
        log::warn("replay: the run outgrew its recording ({} KiB) at frame {}; the rest is not recorded",
                  capacity_ / 1024, body_.frames());
    }
    // Runs last and outside the lock, so a snapshot taken in the callback holds this frame's
    // answers.
    if (afterFrame_) afterFrame_();
}

void Recorder::pointerTaken(Action action, glm::vec2 at) {
    if (engine_.suspended()) return;  // the native screen's, not the game's
    const Kind kind = action == Action::Down ? Kind::PointerDown
                      : action == Action::Up ? Kind::PointerUp
                                             : Kind::PointerMove;
    body_.pointer(kind, at.x, at.y);
}

void Recorder::backTaken() {
    if (!engine_.suspended()) body_.key(backKey);
}

void Recorder::focusLossTaken() {
    if (!engine_.suspended()) body_.focus(false);
}

std::string Recorder::snapshot(bool hasDigest, std::uint64_t digest, bool stoppedOnError) const {
    return headerBytes_ + body_.finish(hasDigest, digest, stoppedOnError);
}

// Copies the header encoded at construction, then the body. Answers still waiting are left out, as
// reading them needs the lock; 0 means it did not fit.
std::size_t Recorder::snapshotInto(unsigned char* out, std::size_t room) const {
    if (room < headerBytes_.size()) return 0;
    std::memcpy(out, headerBytes_.data(), headerBytes_.size());
    const std::size_t body = body_.finishInto(out + headerBytes_.size(), room - headerBytes_.size(), true);
    return body ? headerBytes_.size() + body : 0;
}

}  // namespace engine::replay
