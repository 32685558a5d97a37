// The limiter between the mix and the card: whatever the voices add up to, nothing reaches full
// scale, quiet sound only loses the headroom, and a loud moment does not leave the mix quiet.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/limiter.h"

namespace engine {
namespace {

constexpr int kRate = 44100;

std::vector<float> sine(float amplitude, float seconds, int channels = 2) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate) * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * std::sin(static_cast<float>(i / static_cast<std::size_t>(channels)) * 0.05f);
    return out;
}

float peakOf(const std::vector<float>& v, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = from; i < v.size(); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(SoftLimiterTest, NoMixReachesFullScale) {
    // The sums a mix of many voices can reach, from a whisper to a pile-up of every effect.
    for (float amplitude : {0.1f, 0.9f, 1.0f, 1.6f, 3.0f, 12.0f, 400.0f}) {
        SoftLimiter limiter(kRate, 2);
        std::vector<float> mix = sine(amplitude, 0.3f);
        limiter.process(mix.data(), mix.size());
        EXPECT_LT(peakOf(mix), SoftLimiter::kCeiling + 1e-6f) << amplitude;
        EXPECT_LT(peakOf(mix), 1.0f) << amplitude;
    }
}

TEST(SoftLimiterTest, QuietSoundOnlyLosesTheHeadroom) {
    SoftLimiter limiter(kRate, 2);
    std::vector<float> mix = sine(0.5f, 0.2f);
    const std::vector<float> before = mix;
    limiter.process(mix.data(), mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        ASSERT_NEAR(mix[i], before[i] * SoftLimiter::kHeadroom, 1e-6f) << i;
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

TEST(SoftLimiterTest, TheGainComesBackAfterALoudMoment) {
    SoftLimiter limiter(kRate, 2);
    std::vector<float> loud = sine(4.0f, 0.1f);
    limiter.process(loud.data(), loud.size());
    EXPECT_LT(limiter.gain(), 0.5f);
    // Buffers go on across calls: a second of ordinary sound brings the gain back.
    std::vector<float> after = sine(0.5f, 1.0f);
    limiter.process(after.data(), after.size());
    EXPECT_GT(limiter.gain(), 0.99f);
    EXPECT_NEAR(peakOf(after, after.size() / 2), 0.5f * SoftLimiter::kHeadroom, 0.01f);
}

TEST(SoftLimiterTest, BrokenSamplesBecomeSilence) {
    SoftLimiter limiter(kRate, 1);
    std::vector<float> mix = {0.2f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -0.2f};
    limiter.process(mix.data(), mix.size());
    EXPECT_FLOAT_EQ(mix[1], 0.0f);
    EXPECT_FLOAT_EQ(mix[2], 0.0f);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f) << "a broken sample does not turn the mix down";
    EXPECT_NEAR(mix[3], -0.2f * SoftLimiter::kHeadroom, 1e-6f);
}

}  // namespace
}  // namespace engine
