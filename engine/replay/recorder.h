#pragma once
// Recorder: writes what the engine takes in, game frame by game frame, into a replay body held in
// memory: the pointer actions as Input takes them in, the time of every frame that is not the
// header's step (a window's frame time, rounded to a whole microsecond before the game sees it, so
// a replay steps exactly the same times), the stand-in's answers to rewarded videos, and named marks.
// Frames in which the engine is suspended (a native screen covers the game) are no game frames:
// what arrives then belongs to that screen and is left out.
//
// The body's room is taken once; nothing allocates while it fills. A run that outgrows it stops
// being recorded (said once in the log). snapshot() gives a whole replay file of the run so far.
// Main thread, except adAnswered (any thread).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

class Recorder final : public FrameTap, public InputObserver {
  public:
    /// Starts recording on `engine` (its tap and input observer) at once.
    Recorder(Engine& engine, Header header, std::size_t capacity);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Called after every game frame (the app looks for a finished match there).
    void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

    void mark(std::string_view name) { body_.mark(name); }
    /// A rewarded video's answer, as the stand-in gave it. Any thread; written after the frame.
    void adAnswered(bool success, std::int32_t code);

    const Header& header() const { return header_; }
    std::uint32_t frames() const { return body_.frames(); }
    bool full() const { return body_.full(); }
    /// The whole file: header, the body so far, and its end (with the state digest when known).
    std::string snapshot(bool hasDigest, std::uint64_t digest, bool stoppedOnError) const;
    /// The same for a program stopping on a fatal signal: no allocation, no lock; into `out`.
    std::size_t snapshotInto(unsigned char* out, std::size_t room) const;
    /// Room snapshotInto may need.
    std::size_t snapshotRoom() const { return headerBytes_.size() + capacity_ + BodyWriter::endRoom; }

    // FrameTap, InputObserver
    void beforeInput(Engine&) override {}
    double frameTime(Engine& engine, double measured) override;
    void afterFrame(Engine& engine) override;
    void pointerTaken(Action action, glm::vec2 at) override;
    void backTaken() override;
    void focusLossTaken() override;

  private:
    Engine& engine_;
    Header header_;
    std::string headerBytes_;
    std::size_t capacity_;
    BodyWriter body_;
    bool fullLogged_ = false;
    std::function<void()> afterFrame_;
    std::mutex adMutex_;
    std::vector<AdAnswer> adsWaiting_;
};

}  // namespace engine::replay
