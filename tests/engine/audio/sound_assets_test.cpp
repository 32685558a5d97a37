// The game's own sounds: every one loads without a complaint, lasts as long as it should and sits
// at a sensible level. With FENROOT_WAV_DIR set, each is also written there as a WAV to listen to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav.h"
#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

namespace {
class SoundAssets : public fenroot::test::EngineFixture {};
}  // namespace

TEST_F(SoundAssets, LoadCleanlyWithSensibleLengthsAndLevels) {
    struct Case {
        const char* path;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"audio/music/BGM3", 28.0, 34.0},       {"audio/sound/whackClick", 0.03, 0.15},
        {"audio/sound/eat", 0.08, 0.4},         {"audio/sound/levelUp", 0.3, 1.0},
        {"audio/sound/gameOver", 0.6, 2.0},     {"audio/sound/win", 1.0, 3.0},
        {"audio/sound/billowAttack", 0.8, 2.5},
    };
    // When the variable is unset getenv returns null, and the test then only measures and writes
    // no files.
    const char* wavDir = std::getenv("FENROOT_WAV_DIR");
    for (const auto& c : cases) {
        // Capturing must begin before the load, and a fresh capture per clip keeps one clip's
        // complaints out of the next one's check.
        engine::LogCapture log;
        auto clip = eng().resources().load<engine::AudioClip>(c.path);
        // Fatal, because the clip is dereferenced below; the remaining cases are then not run.
        ASSERT_TRUE(clip) << c.path;
        // The message is built only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(log.lines().empty()) << c.path << ": " << log.lines().front().text;
        EXPECT_GE(clip->length(), c.minSeconds) << c.path;
        EXPECT_LE(clip->length(), c.maxSeconds) << c.path;
        const auto& s = clip->samples();
        float peak = 0;
        // Totals are kept in double, since a half-minute track adds up far more samples than a
        // float sum handles accurately.
        double sum = 0, mean = 0;
        for (float v : s) {
            peak = std::max(peak, std::fabs(v));
            sum += double(v) * v;
            mean += v;
        }
        const double rms = std::sqrt(sum / double(s.size()));
        EXPECT_LE(peak, 0.98f) << c.path << " must not clip";
        EXPECT_GE(peak, 0.25f) << c.path << " is too quiet beside the others";
        EXPECT_GE(rms, 0.04) << c.path;
        // Until this division, mean holds the plain sum of the samples.
        EXPECT_LT(std::fabs(mean / double(s.size())), 0.02) << c.path << " carries a DC offset";
        if (wavDir) {
            std::string name = c.path;
            // Slashes become underscores so that all files land in one directory: audio/sound/eat
            // gives audio_sound_eat.wav.
            std::replace(name.begin(), name.end(), '/', '_');
            EXPECT_TRUE(engine::writeWav(*clip, std::string(wavDir) + "/" + name + ".wav"));
            std::printf("%-28s %6.2f s  peak %.3f  rms %.3f\n", c.path, clip->length(), peak, rms);
        }
    }
}
