#pragma once
// HeadlessAudioDevice: no sound, but real voice state. Each voice advances by the frame's real
// seconds while it is not paused; a one-shot ends when its clip's length has passed. Tests read
// which voices are alive through the Audio service.
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class HeadlessAudioDevice final : public AudioDevice {
  public:
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setLoop(VoiceId voice, bool loop) override;
    bool isActive(VoiceId voice) const override;
    void pauseAll() override { allPaused_ = true; }
    void resumeAll() override { allPaused_ = false; }
    void update(double realSeconds) override;

    HeadlessAudioDevice() { voices_.reserve(64); }
    std::size_t activeVoices() const { return voices_.size(); }
    /// Seconds the voice has played (wrapping for loops); -1 for no such voice.
    double position(VoiceId voice) const;
    float volume(VoiceId voice) const;
    bool paused(VoiceId voice) const;

  private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        double position = 0;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    std::vector<Voice> voices_;  // a handful at a time: a flat list beats a map, and reuses its storage
    VoiceId next_ = 1;
    bool allPaused_ = false;
};

}  // namespace engine
