// Sound really reaches the output: SDL's disk driver writes what the mixer mixed to a file, so the
// test can tell a played clip from a muted one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/sdl/mixer_device.h"

namespace engine::sdl {
namespace {

std::shared_ptr<const AudioClip> tone(float seconds) {
    const int rate = 22050;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.125f);
    return std::make_shared<const AudioClip>("audio/sound/tone", rate, std::move(samples));
}

// Plays a tone at `volume` on the disk driver and returns the loudest sample written.
int loudestWritten(float volume, bool pauseAll) {
    const std::string file = ::testing::TempDir() + "fenroot_mix_" + std::to_string(::getpid()) + "_" +
                             std::to_string(volume) + (pauseAll ? "_paused" : "") +
                             ".raw";  // the process id: two builds' suites may run at once
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        MixerDevice device;
        if (!device.open()) {
            ADD_FAILURE() << "the disk driver should always open: " << SDL_GetError();
            return -1;
        }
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
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::int16_t s;
        std::memcpy(&s, &bytes[i], 2);
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    std::remove(file.c_str());
    return loudest;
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

TEST_F(MixerDeviceTest, WithoutADeviceNothingStarts) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MixerDevice device;
    EXPECT_FALSE(device.open());
    EXPECT_EQ(device.play(tone(0.1f), 1.0f, false), 0u);
}

}  // namespace
}  // namespace engine::sdl
