/*
 * Produces float samples, and 16-bit PCM from them, on first request; one thread does the work
 * while others asking for the same form wait. The PCM step calls samples() itself, so either form
 * may be asked for first.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      frames_(samples.size()),
      render_([s = std::move(samples)]() mutable { return std::move(s); }) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t frames, Renderer render)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(frames), render_(std::move(render)) {}

const std::vector<float>& AudioClip::samples() const {
    std::call_once(renderOnce_, [this] {
        std::vector<float> s = render_ ? render_() : std::vector<float>{};
        s.resize(frames_, 0.0f);
        samples_ = std::move(s);
        render_ = nullptr;  // let go of whatever the renderer captured
        // rendered() does not pass through call_once, so the flag needs a lock of its own.
        std::lock_guard lock(stateMutex_);
        rendered_ = true;
    });
    return samples_;
}

const std::vector<std::int16_t>& AudioClip::pcm16() const {
    std::call_once(pcmOnce_, [this] {
        const auto& s = samples();
        pcm_.resize(s.size());
        std::transform(s.begin(), s.end(), pcm_.begin(), [](float v) {
            // Clamping first keeps the result within 16 bits: 1.5 gives 32767, 0.5 gives 16384 and
            // -1 gives -32767.
            float c = std::clamp(v, -1.0f, 1.0f);
            return static_cast<std::int16_t>(std::lround(c * 32767.0f));
        });
    });
    return pcm_;
}

bool AudioClip::rendered() const {
    std::lock_guard lock(stateMutex_);
    return rendered_;
}

}  // namespace engine
