#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {
// PolyBLEP: removes most of the aliasing of the hard edges of square and saw waves, so high notes
// and fast slides do not turn into a whistle of mirrored partials.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

bool parseWave(std::string_view name, Wave& out) {
    if (name == "square")
        out = Wave::Square;
    else if (name == "sawtooth" || name == "saw")
        out = Wave::Sawtooth;
    else if (name == "sine")
        out = Wave::Sine;
    else if (name == "triangle")
        out = Wave::Triangle;
    else if (name == "noise")
        out = Wave::Noise;
    else
        return false;
    return true;
}

float Oscillator::white() {
    // xorshift32: cheap, deterministic, good enough for audio noise.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / 8388607.5f - 1.0f;
}

float Oscillator::next(double frequency, double sampleRate, float duty, float noiseMix) {
    const double dt = std::clamp(frequency / sampleRate, 0.0, 0.5);
    const double t = phase_;
    double v = 0.0;
    switch (wave_) {
        case Wave::Square: {
            const double d = std::clamp(static_cast<double>(duty), 0.05, 0.95);
            v = t < d ? 1.0 : -1.0;
            v += polyBlep(t, dt);
            double falling = t + 1.0 - d;
            if (falling >= 1.0) falling -= 1.0;
            v -= polyBlep(falling, dt);
            v -= 2.0 * d - 1.0;  // a narrow pulse averages away from zero; centre it, or it thumps
            break;
        }
        case Wave::Sawtooth:
            v = 2.0 * t - 1.0 - polyBlep(t, dt);
            break;
        case Wave::Sine:
            v = std::sin(2.0 * std::numbers::pi * t);
            break;
        case Wave::Triangle:
            v = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            break;
        case Wave::Noise:
            // Pitched noise, as chip sound makers do it: a new random level every half period, so
            // the pitch decides how bright the noise is.
            if (t < dt || (t >= 0.5 && t - dt < 0.5)) noiseHeld_ = white();
            v = noiseHeld_;
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    if (noiseMix > 0.0f && wave_ != Wave::Noise) {
        const float m = std::clamp(noiseMix, 0.0f, 1.0f);
        return static_cast<float>(v) * (1.0f - m) + white() * m;
    }
    return static_cast<float>(v);
}

float Filter::process(float in, double sampleRate, float lowPassHz, float resonance, float highPassHz) {
    float x = in;
    if (lowPassHz > 0.0f && lowPassHz < sampleRate * 0.45) {
        // Chamberlin state-variable filter; f kept small enough to stay stable.
        if (lowPassHz != lpFor_) {
            lpFor_ = lowPassHz;
            lpCoefficient_ =
                std::min(1.4f, static_cast<float>(2.0 * std::sin(std::numbers::pi * lowPassHz / sampleRate)));
        }
        const float f = lpCoefficient_;
        const float q = 1.0f - std::clamp(resonance, 0.0f, 0.95f);  // damping
        low_ += f * band_;
        const float high = x - low_ - q * band_;
        band_ += f * high;
        x = low_;
    }
    if (highPassHz > 0.0f) {
        if (highPassHz != hpFor_) {
            hpFor_ = highPassHz;
            const float rc = 1.0f / (2.0f * std::numbers::pi_v<float> * highPassHz);
            const float dt = 1.0f / static_cast<float>(sampleRate);
            hpCoefficient_ = rc / (rc + dt);
        }
        const float a = hpCoefficient_;
        const float out = a * (hpPrevOut_ + x - hpPrevIn_);
        hpPrevIn_ = x;
        hpPrevOut_ = out;
        x = out;
    }
    return x;
}

double semitoneRatio(double semitones) {
    return std::exp2(semitones / 12.0);
}

bool parseNote(std::string_view text, double& frequency) {
    if (text.size() < 2) return false;
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = static_cast<char>(text[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kOffsets[letter - 'A'];
    std::size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= text.size()) return false;
    bool negative = false;
    if (text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return false;
    const int octave = (negative ? -1 : 1) * (text[i] - '0');
    const int midi = (octave + 1) * 12 + semitone;
    frequency = 440.0 * semitoneRatio(midi - 69);
    return true;
}

}  // namespace engine::synth
