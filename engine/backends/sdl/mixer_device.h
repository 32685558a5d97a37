#pragma once
// MixerDevice: the engine's voices on the sound card through SDL2_mixer. Clips (mono samples at
// their own rate) are converted once to the device's format and kept as chunks while the clip
// lives. Looping voices (the music) take the mixer's reserved channels, one-shots the others; a
// finished voice frees its channel by itself. Only the main thread calls in; SDL_mixer mixes on its
// own thread and locks for itself.
//
// A long clip heard for the first time (the music) is synthesised on a worker thread, so starting
// the game does not wait for it: its voice counts as playing from the start and is heard as soon as
// the samples are ready. Short effects are made at once: they are quick and must not lag.
//
// The mixer mixes in floats, which a sum of voices may take past full scale without being cut;
// a SoftLimiter (engine/audio/limiter.h) then brings every buffer below full scale before the card
// gets it, so loud moments are turned down instead of clipped.
#include <SDL.h>
#include <SDL_mixer.h>

#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/limiter.h"

namespace engine::sdl {

class MixerDevice final : public AudioDevice {
  public:
    static constexpr int kChannels = 32;
    static constexpr int kLoopChannels = 2;  // reserved for looping voices: music is never cut by effects

    MixerDevice() = default;
    ~MixerDevice() override;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    /// Clips at least this long that have no samples yet are synthesised in the background.
    static constexpr double kBackgroundSeconds = 2.0;

    /// Opens the sound card. False when there is none (SDL does not fall back by itself); the reason
    /// is in SDL's error.
    bool open();

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void pause(VoiceId voice) override;
    void resume(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setLoop(VoiceId voice, bool loop) override;
    bool isActive(VoiceId voice) const override;
    void pauseAll() override;
    void resumeAll() override;
    void update(double realSeconds) override;

    std::size_t activeVoices() const { return voices_.size(); }
    std::size_t cachedClips() const { return chunks_.size(); }
    /// The sample format the mixer mixes in (AUDIO_F32SYS once open).
    Uint16 format() const { return format_; }

  private:
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        Uint8* buffer = nullptr;
    };
    struct Voice {
        int channel = -1;
        std::shared_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        bool loop = false;
        bool paused = false;
        bool pending = false;  // waiting for its samples
        float volume = 1;
        Uint64 started = 0;  // performance counter when this pass began
    };
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    int startOn(Voice& v);
    bool playing(const Voice& v) const;
    void dropExpiredChunks();
    bool begin(Voice& v);  // puts a voice whose chunk is ready on a channel
    void startPending();
    static void limitMix(void* self, Uint8* stream, int bytes);  // the mixer's post-mix step

    bool open_ = false;
    int frequency_ = 0, channels_ = 0;
    Uint16 format_ = 0;
    bool allPaused_ = false;
    VoiceId next_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> owner_;  // per channel: the voice on it (0: none)
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::unordered_map<const AudioClip*, std::future<void>> rendering_;  // clips being synthesised
    std::unique_ptr<SoftLimiter> limiter_;                               // used on the mixer's thread only
};

}  // namespace engine::sdl
