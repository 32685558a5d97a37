#pragma once
// The building blocks shared by the effect and music synthesisers: band-limited oscillators for
// the classic chip waves, pitched noise, and a resonant low-pass / one-pole high-pass filter pair.
// Everything is deterministic (the noise has a fixed seed per voice), so a description always
// renders to the same samples.
#include <cstdint>
#include <string_view>

namespace engine::synth {

enum class Wave { Square, Sawtooth, Sine, Triangle, Noise };

/// "square", "sawtooth" (or "saw"), "sine", "triangle", "noise". False for anything else.
bool parseWave(std::string_view name, Wave& out);

/// One oscillator. `next` advances by one sample at `frequency` Hz.
class Oscillator {
  public:
    explicit Oscillator(Wave wave, std::uint32_t seed = 0x9E3779B9u) : wave_(wave), rng_(seed | 1u) {}
    /// `duty` is the square wave's high fraction (0.05..0.95); `noiseMix` blends white noise into
    /// tonal waves (0 none, 1 only noise).
    float next(double frequency, double sampleRate, float duty = 0.5f, float noiseMix = 0.0f);
    void restart() { phase_ = 0.0; }

  private:
    float white();
    Wave wave_;
    double phase_ = 0.0;
    std::uint32_t rng_;
    float noiseHeld_ = 0.0f;
};

/// A state-variable low-pass with resonance, followed by a one-pole high-pass. A cutoff of 0 turns
/// that stage off.
class Filter {
  public:
    float process(float in, double sampleRate, float lowPassHz, float resonance, float highPassHz);

  private:
    float low_ = 0.0f, band_ = 0.0f;
    float hpPrevIn_ = 0.0f, hpPrevOut_ = 0.0f;
    // Coefficients are recomputed only when a cutoff moves (most voices keep theirs for life).
    float lpFor_ = -1.0f, lpCoefficient_ = 0.0f;
    float hpFor_ = -1.0f, hpCoefficient_ = 0.0f;
};

/// 2^(semitones/12).
double semitoneRatio(double semitones);

/// "A4" = 440 Hz; names C D E F G A B with an optional # or b and an octave -1..9. False if the text
/// is no note name.
bool parseNote(std::string_view text, double& frequency);

}  // namespace engine::synth
