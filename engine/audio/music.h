#pragma once
// Music described as a small score: a tempo, named instruments (a synth voice each: wave, envelope,
// vibrato, filter, a pitch drop for drums, a detuned twin for width) and tracks of notes written as
// text. Rendered to one mono buffer; a looping piece wraps its note tails to the start, so the loop
// point is seamless.
//
// File form (PATH.music.json):
//   { "tempo": 120, "volume": 0.8, "loop": true, "sampleRate": 44100,
//     "instruments": { "lead": { "wave": "square", "duty": 0.25, "attack": 0.01, "decay": 0.1,
//                                "sustain": 0.6, "release": 0.1, "volume": 0.3,
//                                "vibrato": { "depth": 0.2, "speed": 5, "delay": 0.15 },
//                                "lowPass": 5000, "resonance": 0, "highPass": 0, "noise": 0,
//                                "pitchDrop": 0, "pitchDropTime": 0.05, "detune": 0, "gate": 0.9,
//                                "pitch": "C4", "echo": { "delay": 0.2, "feedback": 0.35, "mix": 0.3 } } },
//     "patterns": { "a": "C5 E5 G5:2 | C5+E5+G5:4 . ~ x@0.5" },
//     "tracks": [ { "instrument": "lead", "step": 0.5, "play": ["a", "a*2"], "transpose": 0, "volume": 1 },
//                 { "instrument": "lead", "notes": "C4:8" } ] }
// Notes: a token per step: a note name (C4, F#5, Bb3), several joined by "+" for a chord, "x" for
// the instrument's own pitch, "." for a rest, "~" to hold the previous note one step longer; ":N"
// makes it N steps long, "@V" sets its loudness (0..1). "|" is ignored (bar lines for the reader).
// A track's "step" is in beats (default 0.5). A track shorter than the longest repeats to fill it.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/audio/synth.h"

namespace engine {

struct MusicInstrument {
    synth::Wave wave = synth::Wave::Square;
    float volume = 0.3f;
    float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.05f;
    float duty = 0.5f, noise = 0.0f;
    float vibratoDepth = 0.0f, vibratoSpeed = 5.0f, vibratoDelay = 0.1f;
    float lowPass = 0.0f, resonance = 0.0f, highPass = 0.0f;
    float pitchDrop = 0.0f, pitchDropTime = 0.05f;
    float detune = 0.0f;  // cents; a second oscillator this far sharp
    float gate = 0.9f;    // fraction of the written length the note is held
    float pitch = 261.63f;
    float echoDelay = 0.0f;      // seconds between repeats; 0: no echo
    float echoFeedback = 0.35f;  // each repeat this much quieter
    float echoMix = 0.3f;        // how loud the first repeat is against the dry sound
};

struct MusicNote {
    double start = 0, length = 0;  // beats
    std::vector<double> frequencies;
    float velocity = 1.0f;
};

struct MusicTrack {
    std::size_t instrument = 0;
    float volume = 1.0f;
    double lengthBeats = 0;
    std::vector<MusicNote> notes;
};

struct MusicScore {
    float tempo = 120.0f;
    float volume = 0.8f;
    bool loop = true;
    int sampleRate = 44100;
    std::vector<MusicInstrument> instruments;
    std::vector<MusicTrack> tracks;
    double lengthBeats = 0;

    double seconds() const { return lengthBeats * 60.0 / tempo; }
};

/// Reads a score; problems are appended (a broken token is a rest, a track with an unknown
/// instrument or pattern is left out).
MusicScore parseMusic(const nlohmann::json& description, std::vector<std::string>& problems);
std::size_t musicFrameCount(const MusicScore& score);
/// Renders the score: musicFrameCount samples, peak at most 0.9 (about -1 dB).
std::vector<float> renderMusic(const MusicScore& score);

}  // namespace engine
