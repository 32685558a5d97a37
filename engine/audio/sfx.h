#pragma once
// Sound effects described by parameters, in the manner of the classic chip-sound makers: one
// oscillator with an attack / sustain (with punch) / decay envelope, a pitch that glides or slides,
// vibrato, an arpeggio jump, a duty sweep, a repeat, noise, and a filter pair. Times are seconds and
// pitches Hz (or note names), so a description reads as what it sounds like.
//
// File form (PATH.sfx.json), every key optional:
//   { "wave": "square", "volume": 0.5,
//     "attack": 0, "sustain": 0.1, "punch": 0.3, "decay": 0.2,
//     "startFrequency": 440, "endFrequency": 880,        // glide over the whole sound, or
//     "slide": 1.5, "deltaSlide": 0, "minFrequency": 20,  // octaves per second (and its change)
//     "vibrato": { "depth": 0.5, "speed": 6 },            // semitones, Hz
//     "arpeggio": { "semitones": 12, "at": 0.05 },        // jump once, at that time
//     "duty": 0.5, "dutySweep": 0, "repeat": 0, "noise": 0,
//     "lowPass": 0, "lowPassSweep": 0, "resonance": 0, "highPass": 0, "sampleRate": 44100 }
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/audio/synth.h"

namespace engine {

struct SfxParams {
    synth::Wave wave = synth::Wave::Square;
    float volume = 0.5f;
    float attack = 0.0f, sustain = 0.1f, punch = 0.0f, decay = 0.2f;
    float startFrequency = 440.0f;
    float endFrequency = 0.0f;  // 0: no glide; use slide
    float slide = 0.0f, deltaSlide = 0.0f, minFrequency = 20.0f;
    float vibratoDepth = 0.0f, vibratoSpeed = 0.0f;
    float arpeggioSemitones = 0.0f, arpeggioAt = 0.0f;  // at 0: off
    float duty = 0.5f, dutySweep = 0.0f;
    float repeat = 0.0f;
    float noise = 0.0f;
    float lowPass = 0.0f, lowPassSweep = 0.0f, resonance = 0.0f, highPass = 0.0f;
    int sampleRate = 44100;

    float duration() const { return attack + sustain + decay; }
};

/// Reads a description; problems are appended (the fields concerned keep their defaults).
SfxParams parseSfx(const nlohmann::json& description, std::vector<std::string>& problems);
/// Number of samples the effect lasts.
std::size_t sfxFrameCount(const SfxParams& params);
/// Renders the effect: sfxFrameCount samples, peak at most 1.
std::vector<float> renderSfx(const SfxParams& params);

}  // namespace engine
