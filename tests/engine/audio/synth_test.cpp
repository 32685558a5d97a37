/*
 * Checks the path from JSON descriptions to rendered samples, for single sound effects and for
 * whole scores. Descriptions are parsed first, with complaints gathered in a list of problems, and
 * the parsed result is then rendered. Instead of comparing against stored audio, the tests measure
 * peak, loudness and pitch over time windows placed where the envelope, glide, repeat or echo
 * should show. Those windows take the output to be 44100 samples per second, so a change of render
 * rate would upset them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/music.h"
#include "engine/audio/sfx.h"
#include "engine/audio/synth.h"

using nlohmann::json;

namespace {
// Largest absolute value, so negative swings count too; 0 for an empty buffer.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Upward zero crossings per second over [from, to) seconds: the pitch of a plain wave.
double pitchAt(const std::vector<float>& s, int rate, double from, double to) {
    // Seconds become sample indices; the loop starts one past a because each sample is compared
    // with the one before it.
    const auto a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    int crossings = 0;
    for (std::size_t i = a + 1; i < b && i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    // Divides by the window asked for, even if the samples end sooner, so a short buffer reads
    // low. The count is whole: a 0.1 s window resolves only steps of 10 Hz, which the callers'
    // tolerances must allow for.
    return crossings / (to - from);
}

double rms(const std::vector<float>& s, int rate, double from, double to) {
    double sum = 0;
    const auto a = static_cast<std::size_t>(from * rate),
               b = std::min(s.size(), static_cast<std::size_t>(to * rate));
    for (std::size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    // A window that starts at or past the end of the samples gives 0 instead of dividing by zero.
    return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
}
}  // namespace

TEST(SfxSynth, NotesNameTheirPitch) {
    struct Case {
        const char* name;
        double hz;
    } cases[] = {{"A4", 440.0},    {"C4", 261.626}, {"A#4", 466.164},
                 {"Bb4", 466.164}, {"C-1", 8.176},  {"G9", 12543.85}};
    for (const auto& c : cases) {
        double f = 0;
        ASSERT_TRUE(engine::synth::parseNote(c.name, f)) << c.name;
        EXPECT_NEAR(f, c.hz, 0.01) << c.name;
    }
    // Empty text, a letter outside the scale, a missing octave, an octave beyond the range and an
    // accidental placed after the octave must all be refused.
    for (const char* bad : {"", "H4", "A", "A10", "C#", "x4", "A4b"}) {
        double f = 0;
        EXPECT_FALSE(engine::synth::parseNote(bad, f)) << bad;
    }
}

TEST(SfxSynth, BadFieldsAreReportedAndKeepDefaults) {
    struct Case {
        json d;
        std::string fragment;
    } cases[] = {
        {{{"wave", "kazoo"}}, "sfx.wave"},
        {{{"volume", 3}}, "sfx.volume"},
        {{{"sustian", 0.1}}, "unknown key \"sustian\""},
        {{{"vibrato", {{"dept", 1}}}}, "sfx.vibrato: unknown key \"dept\""},
        {{{"startFrequency", "Q9"}}, "no note name"},
        {{{"decay", "long"}}, "expected a number"},
        {{{"sustain", 9}, {"decay", 9}}, "shortened"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const auto p = engine::parseSfx(c.d, problems);
        // Fatal, because front() below needs at least one problem.
        ASSERT_FALSE(problems.empty()) << c.d.dump();
        EXPECT_NE(problems.front().find(c.fragment), std::string::npos) << problems.front();
        // Limits hold even for bad input: sustain 9 plus decay 9 would last 18 seconds and must
        // come back as at most 10, and volume 3 as at most 1.
        EXPECT_LE(p.duration(), 10.0f);
        EXPECT_LE(p.volume, 1.0f);
    }
}

TEST(SfxSynth, RendersItsLengthPitchAndEnvelopeWithoutClipping) {
    std::vector<std::string> problems;
    const auto p = engine::parseSfx(json{{"wave", "sine"},
                                         {"attack", 0.05},
                                         {"sustain", 0.2},
                                         {"punch", 0.8},
                                         {"decay", 0.25},
                                         {"startFrequency", "A4"},
                                         {"volume", 1.0}},
                                    problems);
    ASSERT_TRUE(problems.empty());
    const auto s = engine::renderSfx(p);
    EXPECT_EQ(s.size(), engine::sfxFrameCount(p));
    // Attack 0.05, sustain 0.2 and decay 0.25 make 0.5 s, which is 22050 frames at 44100 per
    // second; punch adds no time.
    EXPECT_EQ(s.size(), 22050u);
    EXPECT_LE(peak(s), 1.0f) << "punch on full volume is brought back under full scale";
    // The window is exactly the sustain, between the end of the attack and the start of the decay.
    EXPECT_NEAR(pitchAt(s, 44100, 0.05, 0.25), 440.0, 10.0);
    EXPECT_LT(std::fabs(s.front()), 1e-3f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f) << "ends without a click";
    EXPECT_GT(rms(s, 44100, 0.06, 0.1), rms(s, 44100, 0.40, 0.45))
        << "loud after the attack, fading in the decay";
    EXPECT_EQ(s, engine::renderSfx(p)) << "the same description renders the same samples";
}

TEST(SfxSynth, PitchMovesByGlideSlideAndArpeggio) {
    // Mean pitch over the first tenth of a second and over 0.9..0.99 s of a one-second tone.
    struct Case {
        json extra;
        double early, late;
    } cases[] = {
        {{{"endFrequency", 880}}, 455, 848},  // exponential glide over the whole sound
        {{{"slide", 1.0}}, 455, 848},         // one octave per second
        {{{"arpeggio", {{"semitones", 12}, {"at", 0.5}}}}, 440, 880},
        {{{"slide", 1.0}, {"repeat", 0.5}}, 455, 599},  // the repeat restarts the slide
    };
    for (const auto& c : cases) {
        // A plain one-second 440 Hz tone without decay, so the wave stays loud enough to count
        // crossings up to the late window; each case merges its own pitch movement over it.
        json d{{"wave", "sine"}, {"sustain", 1.0}, {"decay", 0.0}, {"startFrequency", 440}};
        d.update(c.extra);
        std::vector<std::string> problems;
        const auto s = engine::renderSfx(engine::parseSfx(d, problems));
        ASSERT_TRUE(problems.empty()) << problems.front();
        // The expected values are the pitch at mid-window. One octave per second gives 440 *
        // 2^0.05, about 455, at 0.05 s and 440 * 2^0.945, about 848, at 0.945 s. With a restart at
        // 0.5 s the late window is only 0.445 s into the slide: 440 * 2^0.445, about 599.
        EXPECT_NEAR(pitchAt(s, 44100, 0.0, 0.1), c.early, 15) << c.extra.dump();
        EXPECT_NEAR(pitchAt(s, 44100, 0.9, 0.99), c.late, 15) << c.extra.dump();
    }
}

TEST(MusicScore, NotesRestsTiesChordsAndRepeats) {
    std::vector<std::string> problems;
    const json d{{"tempo", 120},
                 {"instruments", {{"lead", {{"wave", "triangle"}}}, {"bass", {{"pitch", "C2"}}}}},
                 {"patterns", {{"a", "C4 . E4:2 ~ | C4+E4+G4@0.5 Q7 x"}}},
                 {"tracks", json::array({{{"instrument", "lead"}, {"play", {"a*2"}}},
                                         {{"instrument", "bass"}, {"step", 1}, {"notes", "x"}},
                                         {{"instrument", "drums"}, {"notes", "x"}}})}};
    const auto score = engine::parseMusic(d, problems);
    // The exact count also makes the indexing below valid.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("\"Q7\" is no note"), std::string::npos) << problems[0];
    EXPECT_NE(problems[2].find("unknown instrument \"drums\""), std::string::npos) << problems[2];
    // The track naming an unknown instrument is dropped, while the other two survive.
    ASSERT_EQ(score.tracks.size(), 2u);
    const auto& lead = score.tracks[0];
    // Per pass: C4 (1 step), rest, E4 2 steps + tie 1, chord, broken token as a rest, x: 8 steps of 0.5 beat.
    EXPECT_DOUBLE_EQ(lead.lengthBeats, 8.0);
    // Four notes sound per pass (C4, E4, the chord and x), and the pattern is played twice.
    ASSERT_EQ(lead.notes.size(), 8u);
    EXPECT_DOUBLE_EQ(lead.notes[1].start, 1.0);
    // Two steps plus one tied step, each half a beat.
    EXPECT_DOUBLE_EQ(lead.notes[1].length, 1.5);
    EXPECT_EQ(lead.notes[2].frequencies.size(), 3u);
    EXPECT_FLOAT_EQ(lead.notes[2].velocity, 0.5f);
    // The lead sets no pitch of its own, so this is the default, C4.
    EXPECT_NEAR(lead.notes[3].frequencies[0], 261.63, 0.01) << "x is the instrument's own pitch";
    EXPECT_DOUBLE_EQ(lead.notes[4].start, 4.0) << "the second pass follows the first";
    EXPECT_DOUBLE_EQ(score.lengthBeats, 8.0);
    // At tempo 120 a beat lasts half a second, so 8 beats take 4 seconds.
    EXPECT_DOUBLE_EQ(score.seconds(), 4.0);
}

TEST(MusicScore, ShortTracksRepeatAndLoopTailsWrapToTheStart) {
    std::vector<std::string> problems;
    // At tempo 60 beats equal seconds. The pad sounds through the fourth beat and its release runs
    // on to 4.5 s, past the loop's end; the tick sounds for the first half of every second beat.
    const json d{{"tempo", 60},
                 {"volume", 1.0},
                 {"instruments",
                  {{"pad", {{"wave", "sine"}, {"release", 0.5}, {"gate", 1.0}, {"sustain", 1.0}}},
                   {"tick", {{"wave", "sine"}, {"release", 0.0}, {"gate", 0.5}}}}},
                 {"tracks", json::array({{{"instrument", "pad"}, {"step", 1}, {"notes", ". . . A4"}},
                                         {{"instrument", "tick"}, {"step", 1}, {"notes", "A5 ."}}})}};
    auto score = engine::parseMusic(d, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    const auto looped = engine::renderMusic(score);
    ASSERT_EQ(looped.size(), 4u * 44100u);
    EXPECT_LE(peak(looped), 0.9f + 1e-6f);
    // The pad is silent here, so the crossings belong to the tick alone.
    EXPECT_NEAR(pitchAt(looped, 44100, 2.05, 2.45), 880.0, 15.0) << "the two-beat tick repeats in beat 3";

    // Only the loop flag changes, so any difference between the two renders comes from how the
    // ending is handled.
    score.loop = false;
    const auto ending = engine::renderMusic(score);
    EXPECT_GT(ending.size(), looped.size()) << "a piece that ends rings out past its last beat";
    // The first tick sounds in both renders during this window; the looped one adds the pad's
    // release folded back from 4.0..4.5 s to 0..0.5 s.
    EXPECT_GT(rms(looped, 44100, 0.05, 0.4), 1.1 * rms(ending, 44100, 0.05, 0.4))
        << "only the loop hears the pad's release at its start";
}

TEST(MusicScore, EchoRepeatsANoteQuieterEachTime) {
    std::vector<std::string> problems;
    // A gate of 0.1 on a two-beat step gives a 0.2 s note with no release, short enough to end
    // before its first echo at 0.5 s.
    const json d{{"tempo", 60},
                 {"volume", 1.0},
                 {"loop", false},
                 {"instruments",
                  {{"blip",
                    {{"wave", "sine"},
                     {"gate", 0.1},
                     {"release", 0.0},
                     {"sustain", 1.0},
                     {"echo", {{"delay", 0.5}, {"feedback", 0.5}, {"mix", 0.5}}}}}}},
                 {"tracks", json::array({{{"instrument", "blip"}, {"step", 2}, {"notes", "A4"}}})}};
    const auto score = engine::parseMusic(d, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    const auto s = engine::renderMusic(score);
    // Each window starts 0.02 s inside its sound and stops 0.02 s before its end, so the edges do
    // not disturb the ratios.
    const double dry = rms(s, 44100, 0.02, 0.18), first = rms(s, 44100, 0.52, 0.68),
                 second = rms(s, 44100, 1.02, 1.18);
    // The mix sets the first echo's level against the dry note, and the feedback sets each later
    // echo against the one before.
    EXPECT_NEAR(first / dry, 0.5, 0.02);
    EXPECT_NEAR(second / first, 0.5, 0.02);
    EXPECT_LT(rms(s, 44100, 0.25, 0.45), 1e-4) << "silence between the repeats";
}
