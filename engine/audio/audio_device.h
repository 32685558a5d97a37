#pragma once
// AudioDevice: what a backend implements to make clips audible. The engine's Audio service decides
// what plays; a device only mixes voices. The headless device (headless_audio_device.h) plays
// nothing but keeps time, so "is it still playing" means the same in tests as with a speaker.
//
// All calls come from the main thread. A device keeps the clip alive (it holds the shared_ptr)
// until the voice ends or is stopped; a VoiceId that ended or was stopped is simply ignored.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

/// A voice on a device. 0 is never a voice.
using VoiceId = std::uint32_t;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    /// Starts `clip` from its beginning at `volume` (0..1); `loop` repeats it until stopped.
    /// Returns 0 if it could not start (no free channel, no device).
    virtual VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void pause(VoiceId voice) = 0;
    virtual void resume(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    /// False once a non-looping voice has played to its end, or after stop. A paused voice is
    /// still playing in this sense.
    virtual bool isActive(VoiceId voice) const = 0;

    /// Every voice at once: the game went to the background, or a native screen covers it.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    /// Once per frame from Audio::update, with the real (unscaled) seconds that passed: a paused
    /// game still hears its music finish a bar.
    virtual void update(double /*realSeconds*/) {}
};

}  // namespace engine
