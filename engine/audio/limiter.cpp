#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoftLimiter::SoftLimiter(int sampleRate, int channels) : channels_(std::max(1, channels)) {
    const float frames = kReleaseSeconds * static_cast<float>(std::max(1, sampleRate));
    release_ = 1.0f - std::exp(-1.0f / frames);
}

float SoftLimiter::knee(float x) {
    if (!std::isfinite(x)) return 0.0f;  // a broken sample is silence, not a full-scale spike
    const float a = std::fabs(x);
    if (a <= kThreshold) return x;
    const float room = kCeiling - kThreshold;
    const float bent = kThreshold + room * std::tanh((a - kThreshold) / room);
    return std::copysign(std::min(bent, kCeiling), x);
}

void SoftLimiter::process(float* samples, std::size_t count) {
    const std::size_t step = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i + step <= count; i += step) {
        float peak = 0.0f;
        for (std::size_t c = 0; c < step; ++c) {
            const float s = samples[i + c];
            if (std::isfinite(s)) peak = std::max(peak, std::fabs(s) * kHeadroom);
        }
        const float target = peak > kThreshold ? kThreshold / peak : 1.0f;
        // Down at once (the loud frame itself is held), back up slowly (no pumping on every beat).
        gain_ = target < gain_ ? target : gain_ + (target - gain_) * release_;
        for (std::size_t c = 0; c < step; ++c) samples[i + c] = knee(samples[i + c] * kHeadroom * gain_);
    }
}

}  // namespace engine
