/*
 * Turns a JSON score into one mono sample buffer, in two stages. Parsing reads instruments and
 * patterns first, because a track refers to both by name, and turns note text into notes timed in
 * beats. Rendering converts beats to frames and adds the voices into a shared mix, passing an
 * echoing track through a separate bus first. Bad input is reported in a list of problems while
 * parsing carries on. The score's loop flag decides whether sound running past the end wraps to
 * the start or is dropped.
 */
#include "engine/audio/music.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/audio/param_reader.h"

namespace engine {

namespace {
// Bounds the size of the rendered buffer: 300 s at 96000 Hz is 28.8 million floats, about 115 MB.
// The message in parseMusic spells the figure out, so change both together.
constexpr double kMaxSeconds = 300.0;

// Fields start at their defaults and change only where the description names them. The ranges
// given here are also what keeps the divisions and loops in renderVoice and addEcho well behaved.
MusicInstrument parseInstrument(const nlohmann::json& d, const std::string& where,
                                std::vector<std::string>& problems) {
    MusicInstrument in;
    synth::ParamReader r(d, where, problems);
    r.wave("wave", in.wave);
    r.number("volume", in.volume, 0.0f, 1.0f);
    r.number("attack", in.attack, 0.0f, 10.0f);
    r.number("decay", in.decay, 0.0f, 10.0f);
    r.number("sustain", in.sustain, 0.0f, 1.0f);
    r.number("release", in.release, 0.0f, 10.0f);
    r.number("duty", in.duty, 0.05f, 0.95f);
    r.number("noise", in.noise, 0.0f, 1.0f);
    // A nested object gets its own reader, so a typo inside it is reported under its own path,
    // such as "music.instruments.lead.vibrato".
    if (const auto* v = r.child("vibrato")) {
        synth::ParamReader vr(*v, where + ".vibrato", problems);
        vr.number("depth", in.vibratoDepth, 0.0f, 24.0f);
        vr.number("speed", in.vibratoSpeed, 0.0f, 100.0f);
        vr.number("delay", in.vibratoDelay, 0.0f, 10.0f);
        vr.finish();
    }
    r.number("lowPass", in.lowPass, 0.0f, 20000.0f);
    r.number("resonance", in.resonance, 0.0f, 0.95f);
    r.number("highPass", in.highPass, 0.0f, 20000.0f);
    r.number("pitchDrop", in.pitchDrop, -48.0f, 48.0f);
    // The lower bound keeps this non-zero, since renderVoice divides by it.
    r.number("pitchDropTime", in.pitchDropTime, 0.001f, 10.0f);
    r.number("detune", in.detune, -100.0f, 100.0f);
    r.number("gate", in.gate, 0.05f, 1.0f);
    r.pitch("pitch", in.pitch, 10.0f, 20000.0f);
    if (const auto* e = r.child("echo")) {
        synth::ParamReader er(*e, where + ".echo", problems);
        // An echo object without a delay leaves echoDelay at 0, and renderMusic then skips the
        // echo.
        er.number("delay", in.echoDelay, 0.01f, 2.0f);
        // Staying below 1 makes the repeats die away. At the worst, mix 1 and feedback 0.9,
        // addEcho lays 44 repeats before the gain falls to 0.01.
        er.number("feedback", in.echoFeedback, 0.0f, 0.9f);
        er.number("mix", in.echoMix, 0.0f, 1.0f);
        er.finish();
    }
    // Must follow the last read, because any key not asked for by now is reported as unknown.
    r.finish();
    return in;
}

// Parses one pattern's text into notes starting at `offset` beats; returns the beats it spans.
double parseNotes(const std::string& text, double step, double offset, double transpose,
                  const MusicInstrument& inst, const std::string& where, std::vector<MusicNote>& out,
                  std::vector<std::string>& problems) {
    std::istringstream in(text);
    std::string token;
    // Moves on for rests and broken tokens too, so a mistake in one token doesn't shift the notes
    // after it.
    double at = offset;
    // The note that "~" lengthens. It points into `out`, so a push_back may invalidate it; the
    // code below resets it straight after each one. It starts null on each call, so a leading "~"
    // can't extend a note of the previous pattern.
    MusicNote* last = nullptr;
    while (in >> token) {
        if (token == "|") continue;
        std::string body = token;
        double steps = 1;
        float velocity = 1.0f;
        if (auto a = body.find('@'); a != std::string::npos) {
            try {
                velocity = std::clamp(std::stof(body.substr(a + 1)), 0.0f, 1.0f);
            } catch (const std::exception&) {
                problems.push_back(where + ": bad loudness in \"" + token + "\"");
            }
            body.erase(a);
        }
        if (auto c = body.find(':'); c != std::string::npos) {
            try {
                steps = std::stod(body.substr(c + 1));
            } catch (const std::exception&) {
                // An impossible length, so that unreadable text and out-of-range numbers share the
                // report below.
                steps = -1;
            }
            // Written as a negated range so that NaN, which stod accepts as text, is refused as
            // well.
            if (!(steps > 0 && steps <= 256)) {
                problems.push_back(where + ": bad length in \"" + token + "\"");
                steps = 1;
            }
            body.erase(c);
        }
        // With a step of 0.5, "G5:2" lasts 2 * 0.5 = 1 beat.
        const double beats = steps * step;
        if (body == ".") {
            last = nullptr;
        } else if (body == "~") {
            // After a rest or a broken token there is no note to hold, and "~" only takes up time.
            if (last) last->length += beats;
        } else {
            MusicNote note;
            note.start = at;
            note.length = beats;
            note.velocity = velocity;
            std::size_t from = 0;
            bool ok = true;
            // The `<=` allows one more pass at the very end, so "C4+" yields an empty last name
            // and is reported instead of passing as "C4". An empty body, as in ":2", is caught the
            // same way.
            while (from <= body.size()) {
                const std::size_t plus = std::min(body.find('+', from), body.size());
                const std::string name = body.substr(from, plus - from);
                double f = 0;
                if (name == "x")
                    f = inst.pitch;
                else if (!synth::parseNote(name, f))
                    ok = false;
                // Transposing applies to "x" as well as to named notes; 12 semitones double the
                // frequency.
                note.frequencies.push_back(f * synth::semitoneRatio(transpose));
                from = plus + 1;
            }
            if (!ok) {
                problems.push_back(where + ": \"" + token + "\" is no note; played as a rest");
                last = nullptr;
            } else {
                out.push_back(std::move(note));
                last = &out.back();
            }
        }
        at += beats;
    }
    // The caller adds this span to its running offset to place the next pattern.
    return at - offset;
}

// One note of one instrument, added into `mix` from `startFrame`; wraps past the end when looping.
void renderVoice(const MusicInstrument& in, double frequency, double seconds, float gain,
                 std::size_t startFrame, std::uint32_t seed, int sampleRate, bool loop,
                 std::vector<float>& mix) {
    const double sr = sampleRate;
    // A one-beat note at tempo 120 lasts 0.5 s; with gate 0.9 it is held for 0.45 s, and the
    // release follows from there.
    const double held = seconds * in.gate;
    const std::size_t frames = static_cast<std::size_t>((held + in.release) * sr) + 1;
    synth::Oscillator osc(in.wave, seed);
    synth::Oscillator twin(in.wave, seed * 2654435761u + 1);
    synth::Filter filter;
    const double twinRatio = synth::semitoneRatio(in.detune / 100.0);
    // Keeps pitches below half the sample rate, beyond which they would fold back as false tones;
    // at 44100 Hz the limit is 19845 Hz.
    const double maxF = sr * 0.45;
    // The envelope level at the last held frame. Releasing from it avoids a jump when the hold
    // ends early: with attack 0.1 s and a hold of 0.05 s, the release starts near 0.5, not at the
    // sustain level.
    float releaseFrom = -1.0f;
    const double invSr = 1.0 / sr;
    const double invAttack = in.attack > 0 ? 1.0 / in.attack : 0.0;
    const double invDecay = in.decay > 0 ? 1.0 / in.decay : 0.0;
    const double invRelease = in.release > 0 ? 1.0 / in.release : 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) * invSr;
        float env;
        if (t < held) {
            if (t < in.attack)
                env = static_cast<float>(t * invAttack);
            else if (t < in.attack + in.decay)
                env = 1.0f - (1.0f - in.sustain) * static_cast<float>((t - in.attack) * invDecay);
            else
                env = in.sustain;
            releaseFrom = env;
        } else {
            if (releaseFrom < 0) releaseFrom = 0;
            const float k = in.release > 0 ? 1.0f - static_cast<float>((t - held) * invRelease) : 0.0f;
            // Squaring makes the fall steep at first: halfway through the release a quarter of the
            // level is left.
            env = releaseFrom * std::max(0.0f, k) * std::max(0.0f, k);  // a quick, natural tail
            if (env <= 0.0f) break;                                     // the tail has died away
        }
        // Applied after releaseFrom is stored and after the silence test, so the ramp neither
        // lowers the release level nor ends the voice on its first frame, where it is zero.
        if (t < 0.002) env *= static_cast<float>(t / 0.002);  // no click at the onset
        double f = frequency;
        // The bend shrinks linearly to nothing: a pitchDrop of 12 starts an octave high, is 6
        // semitones high halfway and then lands on the note. A negative value rises to the note
        // instead.
        if (in.pitchDrop != 0.0f && t < in.pitchDropTime)
            f *= synth::semitoneRatio(in.pitchDrop * (1.0 - t / in.pitchDropTime));
        // The sine is timed from the end of the delay, so it starts at zero and the pitch doesn't
        // jump.
        if (in.vibratoDepth > 0.0f && t > in.vibratoDelay)
            f *= synth::semitoneRatio(
                in.vibratoDepth * std::sin(2.0 * std::numbers::pi * in.vibratoSpeed * (t - in.vibratoDelay)));
        f = std::min(f, maxF);
        float v = osc.next(f, sr, in.duty, in.noise);
        // Averaging the two oscillators keeps the level in the range of a single one.
        if (in.detune != 0.0f)
            v = 0.5f * (v + twin.next(std::min(f * twinRatio, maxF), sr, in.duty, in.noise));
        v = filter.process(v, sr, in.lowPass, in.resonance, in.highPass);
        std::size_t at = startFrame + i;
        // The modulo, rather than one subtraction, copes with a tail longer than the whole loop.
        if (at >= mix.size()) {
            if (!loop || mix.empty()) break;
            at %= mix.size();
        }
        mix[at] += v * env * gain;
    }
}
// Adds `dry` and its repeats (each `echoFeedback` quieter, `echoDelay` apart) into `mix`; a looping
// piece carries the repeats past its end round to its start.
void addEcho(const MusicInstrument& in, int sampleRate, bool loop, const std::vector<float>& dry,
             std::vector<float>& mix) {
    // `dry` must be at least as long as `mix`; renderMusic sizes its bus to match.
    const std::size_t n = mix.size();
    // At least one frame, because a shift stuck at 0 would reset the gain to echoMix on each pass
    // and the loop might not end.
    const std::size_t delay = std::max<std::size_t>(1, static_cast<std::size_t>(in.echoDelay * sampleRate));
    float gain = 1.0f;
    // The first pass, at shift 0 and gain 1, lays in the dry sound itself, so the caller must not
    // add it separately.
    for (std::size_t shift = 0; gain > 0.01f; shift += delay) {
        if (!loop && shift >= n) break;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t at = i + shift;
            if (at >= n) {
                if (!loop) break;
                at %= n;
            }
            mix[at] += dry[i] * gain;
        }
        // With mix 0.3 and feedback 0.35 the gains run 1, 0.3, 0.105, 0.037, 0.013; the next,
        // 0.0045, is too quiet and ends the loop.
        gain = shift == 0 ? in.echoMix : gain * in.echoFeedback;
    }
}
}  // namespace

MusicScore parseMusic(const nlohmann::json& d, std::vector<std::string>& problems) {
    MusicScore score;
    synth::ParamReader r(d, "music", problems);
    // The lower bound also keeps tempo non-zero for the divisions in seconds() and renderMusic.
    r.number("tempo", score.tempo, 20.0f, 400.0f);
    r.number("volume", score.volume, 0.0f, 1.0f);
    r.flag("loop", score.loop);
    r.integer("sampleRate", score.sampleRate, 8000, 96000);

    // Maps names to positions rather than pointers, since the instrument vector may reallocate as
    // it grows.
    std::map<std::string, std::size_t, std::less<>> instrumentIndex;
    if (const auto* list = r.child("instruments"); list && list->is_object()) {
        for (const auto& [name, desc] : list->items()) {
            instrumentIndex[name] = score.instruments.size();
            score.instruments.push_back(parseInstrument(desc, "music.instruments." + name, problems));
        }
    } else {
        problems.push_back("music: no \"instruments\" object");
    }

    std::map<std::string, std::string, std::less<>> patterns;
    // Missing patterns are no problem in themselves, as a track may carry its own "notes".
    if (const auto* list = r.child("patterns"); list && list->is_object()) {
        for (const auto& [name, text] : list->items()) {
            if (text.is_string())
                patterns[name] = text.get<std::string>();
            else
                problems.push_back("music.patterns." + name + ": expected a text of notes");
        }
    }

    const auto* tracks = r.child("tracks");
    if (!tracks || !tracks->is_array()) problems.push_back("music: no \"tracks\" list");
    for (std::size_t ti = 0; tracks && tracks->is_array() && ti < tracks->size(); ++ti) {
        const std::string where = "music.tracks[" + std::to_string(ti) + "]";
        const auto& td = (*tracks)[ti];
        synth::ParamReader tr(td, where, problems);
        MusicTrack track;
        float step = 0.5f, transpose = 0.0f;
        tr.number("step", step, 1.0f / 64.0f, 64.0f);
        tr.number("transpose", transpose, -48.0f, 48.0f);
        tr.number("volume", track.volume, 0.0f, 4.0f);
        const auto* instrument = tr.child("instrument");
        const auto* play = tr.child("play");
        const auto* notes = tr.child("notes");
        // Called before the track can be rejected, so typos are reported even for one that is left
        // out.
        tr.finish();
        auto found = instrument && instrument->is_string()
                         ? instrumentIndex.find(instrument->get<std::string>())
                         : instrumentIndex.end();
        if (found == instrumentIndex.end()) {
            problems.push_back(where + ": unknown instrument " +
                               (instrument ? instrument->dump() : "(none)") + "; track left out");
            continue;
        }
        track.instrument = found->second;
        // This reference stays valid because no instrument is added from here on.
        const MusicInstrument& inst = score.instruments[track.instrument];
        bool ok = true;
        double beats = 0;
        // "notes" wins when a track has both.
        if (notes && notes->is_string()) {
            beats += parseNotes(notes->get<std::string>(), step, beats, transpose, inst, where, track.notes,
                                problems);
        } else if (play && play->is_array()) {
            for (const auto& item : *play) {
                std::string name = item.is_string() ? item.get<std::string>() : "";
                int times = 1;
                // "a*2" becomes the name "a" with times 2. The count is clamped, so "a*0" still
                // plays once.
                if (auto star = name.find('*'); star != std::string::npos) {
                    try {
                        times = std::clamp(std::stoi(name.substr(star + 1)), 1, 64);
                    } catch (const std::exception&) {
                        problems.push_back(where + ": bad repeat in \"" + name + "\"");
                    }
                    name.erase(star);
                }
                auto p = patterns.find(name);
                if (p == patterns.end()) {
                    problems.push_back(where + ": unknown pattern " + item.dump() + "; track left out");
                    ok = false;
                    break;
                }
                // The text is parsed again for each repeat at the advanced offset: a 4-beat
                // pattern played twice starts at beats 0 and 4. This keeps the notes in order of
                // start, which renderMusic depends on.
                for (int k = 0; k < times; ++k)
                    beats += parseNotes(p->second, step, beats, transpose, inst, where + "." + name,
                                        track.notes, problems);
            }
        } else {
            problems.push_back(where + ": needs \"notes\" or a \"play\" list; track left out");
            ok = false;
        }
        if (!ok) continue;
        track.lengthBeats = beats;
        score.lengthBeats = std::max(score.lengthBeats, beats);
        score.tracks.push_back(std::move(track));
    }
    r.finish();
    if (score.seconds() > kMaxSeconds) {
        problems.push_back("music: longer than 300 s; cut there");
        // The inverse of seconds(): at tempo 120 the cut falls at beat 600. The notes stay in
        // their tracks, and renderMusic skips or shortens those past the cut.
        score.lengthBeats = kMaxSeconds * score.tempo / 60.0;
    }
    return score;
}

// A looping piece gets exactly its musical length, because its tails wrap. An empty score
// therefore has no frames when it loops, but a short stretch of silence when it doesn't.
std::size_t musicFrameCount(const MusicScore& score) {
    double seconds = score.seconds();
    if (!score.loop) {
        // A piece that ends lets its last notes ring out.
        float tail = 0;
        for (const auto& t : score.tracks) tail = std::max(tail, score.instruments[t.instrument].release);
        seconds += tail + 0.01;
    }
    return static_cast<std::size_t>(std::ceil(seconds * score.sampleRate));
}

std::vector<float> renderMusic(const MusicScore& score) {
    std::vector<float> mix(musicFrameCount(score), 0.0f);
    if (mix.empty()) return mix;
    const double secondsPerBeat = 60.0 / score.tempo;
    // Where the music ends, without the ring-out that a non-looping mix has after it.
    const std::size_t songFrames = static_cast<std::size_t>(std::ceil(score.seconds() * score.sampleRate));
    // A fixed start makes renders repeatable, while counting up per voice gives each one a
    // different seed.
    std::uint32_t seed = 0x51F15EEDu;
    std::vector<float> bus;  // an echoing track is rendered apart, then its echo is laid into the mix
    for (const auto& track : score.tracks) {
        const MusicInstrument& inst = score.instruments[track.instrument];
        // A track of zero length would not advance the offset below, and the loop would not end.
        if (track.lengthBeats <= 0) continue;
        const bool echo = inst.echoDelay > 0.0f && inst.echoMix > 0.0f;
        std::vector<float>& out = echo ? bus : mix;
        // Clears what the previous echoing track left in the bus.
        if (echo) bus.assign(mix.size(), 0.0f);
        // A short track (a one-bar drum loop) repeats until the song ends.
        for (double offset = 0; offset < score.lengthBeats - 1e-9; offset += track.lengthBeats) {
            for (const auto& note : track.notes) {
                const double start = offset + note.start;
                // Breaking is right only because notes are in order of start. The small tolerance
                // stops rounding in the summed offsets from starting one more repeat at the very
                // end.
                if (start >= score.lengthBeats - 1e-9) break;
                // Only the held part is cut at the song's end; the release still runs past it.
                const double length = std::min(note.length, score.lengthBeats - start);
                // Beat 1.5 at tempo 120 and 44100 Hz is 0.75 s, frame 33075.
                const std::size_t startFrame =
                    static_cast<std::size_t>(std::llround(start * secondsPerBeat * score.sampleRate));
                if (startFrame >= songFrames) continue;
                const float gain = inst.volume * track.volume * note.velocity;
                for (double f : note.frequencies)
                    renderVoice(inst, f, length * secondsPerBeat, gain, startFrame, seed++, score.sampleRate,
                                score.loop, out);
            }
        }
        // Runs once the bus holds the track with all its repeats, so echoes carry across from one
        // repeat to the next.
        if (echo) addEcho(inst, score.sampleRate, score.loop, bus, mix);
    }
    float peak = 0;
    for (float& v : mix) {
        v *= score.volume;
        peak = std::max(peak, std::fabs(v));
    }
    // Measured after the score's volume is applied, and only ever turned down: a peak of 1.8
    // halves the mix, while a quiet mix stays quiet.
    if (peak > 0.9f)
        for (float& v : mix) v *= 0.9f / peak;
    return mix;
}

}  // namespace engine
