/*
 * Turns a JSON description into the mono samples of one sound effect. Parsing clamps the values
 * and limits the decay; rendering then works out pitch, duty and envelope afresh from the time of
 * each sample and feeds them through one oscillator and one filter. Those two carry state from
 * sample to sample, so samples must be made in order. A last pass lowers the whole effect if its
 * peak is too high.
 */
#include "engine/audio/sfx.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/param_reader.h"

namespace engine {

namespace {
constexpr float kMaxSeconds = 10.0f;  // an effect is short; a longer one is a typo
constexpr float kEdgeFade =
    0.002f;  // seconds of fade at both ends, so no effect starts or stops with a click

// Only ever turns down: a peak of 1.96 with a ceiling of 0.98 halves the samples, while a quieter
// effect is left as it is.
void normalisePeak(std::vector<float>& s, float ceiling) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > ceiling) {
        const float k = ceiling / peak;
        for (float& v : s) v *= k;
    }
}
}  // namespace

SfxParams parseSfx(const nlohmann::json& d, std::vector<std::string>& problems) {
    SfxParams p;
    synth::ParamReader r(d, "sfx", problems);
    r.wave("wave", p.wave);
    r.number("volume", p.volume, 0.0f, 1.0f);
    r.number("attack", p.attack, 0.0f, kMaxSeconds);
    r.number("sustain", p.sustain, 0.0f, kMaxSeconds);
    r.number("punch", p.punch, 0.0f, 1.0f);
    r.number("decay", p.decay, 0.0f, kMaxSeconds);
    r.pitch("startFrequency", p.startFrequency, 10.0f, 20000.0f);
    r.pitch("endFrequency", p.endFrequency, 10.0f, 20000.0f);
    r.number("slide", p.slide, -40.0f, 40.0f);
    r.number("deltaSlide", p.deltaSlide, -400.0f, 400.0f);
    r.pitch("minFrequency", p.minFrequency, 10.0f, 20000.0f);
    if (const auto* v = r.child("vibrato")) {
        synth::ParamReader vr(*v, "sfx.vibrato", problems);
        vr.number("depth", p.vibratoDepth, 0.0f, 24.0f);
        vr.number("speed", p.vibratoSpeed, 0.0f, 100.0f);
        vr.finish();
    }
    if (const auto* a = r.child("arpeggio")) {
        synth::ParamReader ar(*a, "sfx.arpeggio", problems);
        ar.number("semitones", p.arpeggioSemitones, -48.0f, 48.0f);
        ar.number("at", p.arpeggioAt, 0.0f, kMaxSeconds);
        ar.finish();
    }
    r.number("duty", p.duty, 0.05f, 0.95f);
    r.number("dutySweep", p.dutySweep, -10.0f, 10.0f);
    r.number("repeat", p.repeat, 0.0f, kMaxSeconds);
    r.number("noise", p.noise, 0.0f, 1.0f);
    r.number("lowPass", p.lowPass, 0.0f, 20000.0f);
    r.number("lowPassSweep", p.lowPassSweep, -20.0f, 20.0f);
    r.number("resonance", p.resonance, 0.0f, 0.95f);
    r.number("highPass", p.highPass, 0.0f, 20000.0f);
    r.integer("sampleRate", p.sampleRate, 8000, 96000);
    r.finish();
    // Attack and sustain are kept and the decay gives way: 6 s + 3 s + 5 s leaves a decay of 1 s.
    if (p.duration() > kMaxSeconds) {
        problems.push_back("sfx: attack + sustain + decay is longer than 10 s; the decay is shortened");
        p.decay = std::max(0.0f, kMaxSeconds - p.attack - p.sustain);
    }
    return p;
}

std::size_t sfxFrameCount(const SfxParams& p) {
    return static_cast<std::size_t>(std::ceil(static_cast<double>(p.duration()) * p.sampleRate));
}

std::vector<float> renderSfx(const SfxParams& p) {
    const std::size_t n = sfxFrameCount(p);
    std::vector<float> out(n);
    if (n == 0) return out;
    const double sr = p.sampleRate;
    synth::Oscillator osc(p.wave);
    synth::Filter filter;
    const double total = p.duration();
    const double arpRatio = synth::semitoneRatio(p.arpeggioSemitones);
    const double maxFrequency = sr * 0.45;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sr;
        // The repeat restarts the pitch, arpeggio and duty, not the envelope.
        const double local = p.repeat > 0.0f ? std::fmod(t, static_cast<double>(p.repeat)) : t;

        double f;
        // A glide moves by equal ratios, so 440 to 880 Hz passes about 622 Hz halfway; with a
        // repeat it restarts before reaching the end pitch. Otherwise the slide counts in octaves:
        // 1.5 per second has risen 0.3 octave after 0.2 s. The squared term is the sum of a slide
        // that itself changes steadily.
        if (p.endFrequency > 0.0f && total > 0.0)
            f = p.startFrequency *
                std::pow(static_cast<double>(p.endFrequency) / p.startFrequency, local / total);
        else
            f = p.startFrequency * std::exp2(p.slide * local + 0.5 * p.deltaSlide * local * local);
        // Tested against the local time, so each repeat starts without the jump and makes it
        // again.
        if (p.arpeggioAt > 0.0f && local >= p.arpeggioAt) f *= arpRatio;
        // Uses the overall time, so a repeat doesn't restart the vibrato.
        if (p.vibratoDepth > 0.0f)
            f *= synth::semitoneRatio(p.vibratoDepth * std::sin(2.0 * 3.14159265358979 * p.vibratoSpeed * t));
        f = std::clamp(f, static_cast<double>(p.minFrequency), maxFrequency);

        // The sweep is per second and can leave the parsed range, hence the second clamp.
        const float duty = std::clamp(p.duty + p.dutySweep * static_cast<float>(local), 0.05f, 0.95f);

        // Punch lifts the start of the sustain and fades to nothing by its end: 0.3 gives 1.3,
        // then 1.15 halfway, then 1. Each division is reached only when its phase has some length.
        float env;
        if (t < p.attack)
            env = static_cast<float>(t / p.attack);
        else if (t < p.attack + p.sustain)
            env = 1.0f + p.punch * (1.0f - static_cast<float>((t - p.attack) / p.sustain));
        else if (p.decay > 0.0f)
            env = std::max(0.0f, 1.0f - static_cast<float>((t - p.attack - p.sustain) / p.decay));
        else
            env = 0.0f;
        // Both edges fade over a couple of milliseconds.
        const double toEnd = total - t;
        if (t < kEdgeFade) env *= static_cast<float>(t / kEdgeFade);
        if (toEnd < kEdgeFade) env *= static_cast<float>(std::max(0.0, toEnd) / kEdgeFade);

        float lp = p.lowPass;
        // The sweep is in octaves per second: 1000 Hz at -2 is down to 500 Hz after half a second.
        if (lp > 0.0f && p.lowPassSweep != 0.0f) lp = static_cast<float>(lp * std::exp2(p.lowPassSweep * t));
        const float v = osc.next(f, sr, duty, p.noise);
        // Filter::process skips the low-pass at 0.45 of the sample rate and above; capping at 0.44
        // keeps a rising sweep from switching it off midway.
        out[i] = filter.process(v, sr, std::min(lp, static_cast<float>(sr * 0.44)), p.resonance, p.highPass) *
                 env * p.volume;
    }
    // Punch can push samples above 1, so the peak is brought down here.
    normalisePeak(out, 0.98f);
    return out;
}

}  // namespace engine
