#pragma once
// Audio: the engine's sound service. It owns the device the backend gives (the headless device by
// default), starts voices for audio sources and one-shots, and keeps a record of every clip started
// (name, game time, volume, loop) that tests and the harness read through played().
//
// One-shots: playClipAtPoint starts a voice that removes itself when the clip ends. The listener is
// the camera of a flat game, so the point does not change how loud it is; it is kept in the record.
// One clip started many times in one frame (a black hole swallowing the field) is heard once that
// frame, at the loudest volume asked, and recorded every time; and at most kMaxOneShots one-shots
// sound together (the oldest gives way), so a burst never saturates the mix.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace engine {

/// One clip started, as the record shows it.
struct PlayRecord {
    std::string_view clip;  // the clip's name, its asset path ("audio/sound/eat"); the Audio keeps it
    double time = 0;        // game time (Time::time) when it started
    unsigned long long frame = 0;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;   // playClipAtPoint rather than an AudioSource
    glm::vec3 position{0};  // one-shots: where
};

class Audio {
  public:
    static constexpr std::size_t kMaxOneShots = 24;
    static constexpr std::size_t kRecordLimit = 4096;  // played() keeps the newest this many

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Replaces the device (backends do this once, when they attach). Voices of the old device end.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    /// Plays `clip` once at `position` (a self-removing one-shot). A null clip does nothing.
    void playClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume = 1.0f);

    /// Starts a voice for an audio source and records it. Returns 0 for a null clip.
    VoiceId startVoice(std::shared_ptr<const AudioClip> clip, float volume, bool loop);

    /// Everything goes quiet and holds its place (the app is in the background, a native screen
    /// covers the game). Calls nest: the sound returns when every pause has been resumed.
    void pauseAll();
    void resumeAll();
    bool allPaused() const { return pauseDepth_ > 0; }

    /// The newest kRecordLimit clips started, oldest first (a copy: the record is a ring that
    /// reuses its storage, so recording a start costs no allocation in steady play).
    std::vector<PlayRecord> played() const;
    /// The newest clip started; null when nothing was.
    const PlayRecord* lastPlayed() const;
    /// How many times a clip of this name was started since the last clearPlayed (never trimmed).
    std::size_t playCount(std::string_view clip) const;
    /// Takes note of a clip's name ahead of its first start (a sound got ready before a match), so
    /// that recording that start allocates nothing. Starting a clip notes its name in any case.
    void noteClip(std::string_view name);
    void clearPlayed();
    /// One-shots still sounding.
    std::size_t oneShotCount() const { return oneShots_.size(); }

    /// Per-frame housekeeping: the device advances by the frame's real time, finished one-shots
    /// are let go. Called by Engine::frame.
    void update();

  private:
    void record(const AudioClip& clip, float volume, bool loop, bool oneShot, glm::vec3 position);

    struct OneShot {
        VoiceId voice;
        const AudioClip* clip;
        unsigned long long frame;
        float volume;
    };
    std::unique_ptr<AudioDevice> device_;
    std::vector<OneShot> oneShots_;
    std::vector<PlayRecord> ring_;  // room for kRecordLimit from the start; fills, then wraps
    std::size_t ringNext_ = 0;      // where the next record goes once the ring is full
    // Every clip name ever started or noted, with its count since clearPlayed. Names are never
    // dropped: the records' names point into this map's keys.
    std::map<std::string, std::size_t, std::less<>> counts_;
    int pauseDepth_ = 0;
};

}  // namespace engine
