#pragma once
// AudioClip: a mono sound ready for a device to play: a name (the asset path it was loaded under),
// a sample rate and float samples in [-1, 1] (and the same as 16-bit PCM for devices that want it).
//
// Clips made from descriptions (.sfx.json, .music.json) know their length at load but render their
// samples the first time someone asks for them: the headless device never does, so tests and bots
// pay nothing for synthesis, and a real device pays once per clip. Rendering is thread-safe and
// happens at most once; a clip never changes afterwards, so it can be shared across threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    using Renderer = std::function<std::vector<float>()>;

    /// A clip whose samples are already known.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    /// A clip of `frames` samples that `render` produces on first use (it must return that many;
    /// extra samples are cut, missing ones are silence).
    AudioClip(std::string name, int sampleRate, std::size_t frames, Renderer render);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frameCount() const { return frames_; }
    /// Seconds.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }

    /// The samples, rendered on first call. Any thread.
    const std::vector<float>& samples() const;
    /// The samples as signed 16-bit PCM, made on first call. Any thread.
    const std::vector<std::int16_t>& pcm16() const;
    /// Whether the samples exist yet (for tests and benchmarks).
    bool rendered() const;

  private:
    std::string name_;
    int sampleRate_;
    std::size_t frames_;
    mutable Renderer render_;
    mutable std::once_flag renderOnce_;
    mutable std::once_flag pcmOnce_;
    mutable std::vector<float> samples_;
    mutable std::vector<std::int16_t> pcm_;
    mutable std::mutex stateMutex_;  // guards the `rendered` flag only
    mutable bool rendered_ = false;
};

}  // namespace engine
