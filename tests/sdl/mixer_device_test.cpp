// Sound really reaches the output: SDL's disk driver writes what the mixer mixed to a file, so the
// test can tell a played clip from a muted one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/mixer_device.h"
#include "engine/core/engine.h"

namespace engine::sdl {
namespace {

std::shared_ptr<const AudioClip> tone(float seconds) {
    const int rate = 22050;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.125f);
    return std::make_shared<const AudioClip>("audio/sound/tone", rate, std::move(samples));
}

// What the disk driver wrote, as samples of full scale 1.0 in the mixer's own format.
std::vector<float> readWritten(const std::string& file, Uint16 format) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (format == AUDIO_F32SYS) {
        out.resize(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    } else {
        ADD_FAILURE() << "the mixer should mix in floats, not format " << format;
    }
    std::remove(file.c_str());
    return out;
}

std::string diskFile(const std::string& what) {
    // The process id: two builds' suites may run at once.
    return ::testing::TempDir() + "fenroot_mix_" + std::to_string(::getpid()) + "_" + what + ".raw";
}

// Plays a tone at `volume` on the disk driver and returns the loudest sample written, in 16-bit
// steps (32767 full scale).
int loudestWritten(float volume, bool pauseAll) {
    const std::string file = diskFile(std::to_string(volume) + (pauseAll ? "_paused" : ""));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Uint16 format = 0;
    {
        MixerDevice device;
        if (!device.open()) {
            ADD_FAILURE() << "the disk driver should always open: " << SDL_GetError();
            return -1;
        }
        format = device.format();
        if (pauseAll) device.pauseAll();
        const VoiceId voice = device.play(tone(0.2f), volume, false);
        EXPECT_NE(voice, 0u);
        EXPECT_TRUE(device.isActive(voice));
        // The disk driver mixes in real time: wait for the clip to end (generously: a loaded machine
        // is slow), or a fixed while when paused, then a little more for the last buffer to be written.
        for (int i = 0; i < (pauseAll ? 30 : 500); ++i) {
            if (!pauseAll && !device.isActive(voice)) break;
            SDL_Delay(10);
            device.update(0.01);
        }
        SDL_Delay(100);
        if (!pauseAll) {
            EXPECT_FALSE(device.isActive(voice)) << "a one-shot frees its voice when it ends";
            device.update(0.01);
            EXPECT_EQ(device.activeVoices(), 0u);
        }
    }
    float loudest = 0;
    for (float s : readWritten(file, format)) loudest = std::max(loudest, std::fabs(s));
    return static_cast<int>(std::lround(loudest * 32767.0f));
}

// Restores the audio driver the test target asked for.
class MixerDeviceTest : public ::testing::Test {
  protected:
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(MixerDeviceTest, PlayedClipsReachTheOutputAndMutedOrPausedOnesDoNot) {
    EXPECT_GT(loudestWritten(1.0f, false), 8000);
    EXPECT_EQ(loudestWritten(0.0f, false), 0);
    EXPECT_EQ(loudestWritten(1.0f, true), 0);
}

// The game at its loudest: the music with every effect started together, again and again, each at
// full volume. A plain sum of these goes far past full scale; what reaches the card must not.
TEST_F(MixerDeviceTest, ALoudMixNeverReachesFullScale) {
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    const char* sounds[] = {"audio/sound/eat",        "audio/sound/levelUp",      "audio/sound/gameOver",
                            "audio/sound/whackClick", "audio/sound/billowAttack", "audio/sound/win"};
    std::vector<std::shared_ptr<const AudioClip>> effects;
    for (const char* path : sounds) {
        auto clip = eng.resources().load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        effects.push_back(clip);
    }
    auto music = eng.resources().load<AudioClip>("audio/music/BGM3");
    ASSERT_NE(music, nullptr);
    music->pcm16();  // rendered now, so the music plays from the first buffer

    const std::string file = diskFile("loud");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Uint16 format = 0;
    {
        MixerDevice device;
        ASSERT_TRUE(device.open()) << SDL_GetError();
        format = device.format();
        device.play(music, 1.0f, true);
        for (int round = 0; round < 6; ++round) {
            for (int copy = 0; copy < 3; ++copy)
                for (const auto& clip : effects) device.play(clip, 1.0f, false);
            for (int i = 0; i < 25; ++i) {
                SDL_Delay(10);
                device.update(0.01);
            }
        }
        SDL_Delay(100);
    }
    const std::vector<float> written = readWritten(file, format);
    ASSERT_GT(written.size(), 44100u) << "about 1.5 s of stereo sound should have been written";
    float peak = 0;
    std::size_t atFullScale = 0, longestRun = 0, run = 0;
    for (float s : written) {
        const float a = std::fabs(s);
        peak = std::max(peak, a);
        // What a 16-bit card would take as its top step: a sample there is a clipped one.
        const bool clipped = a * 32767.0f >= 32766.5f;
        atFullScale += clipped;
        run = clipped ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_GT(peak, 0.5f) << "the mix should still be loud";
    EXPECT_LT(peak, 1.0f);
    EXPECT_EQ(atFullScale, 0u);
    EXPECT_EQ(longestRun, 0u);
}

TEST_F(MixerDeviceTest, WithoutADeviceNothingStarts) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerDevice device;
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.play(tone(0.1f), 1.0f, false), 0u);
}

}  // namespace
}  // namespace engine::sdl
