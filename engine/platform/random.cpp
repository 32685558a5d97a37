/*
 * Expands one 64-bit seed into four words of state and steps that state once per draw, so a result
 * depends on the seed and on how many draws came before it, whichever overload made them.
 */
#include "engine/platform/random.h"

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    // k must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    for (auto& s : s_) s = splitmix(x);
}

std::uint64_t Random::nextRaw() {  // xoshiro256**
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint32_t Random::next32() {
    return static_cast<std::uint32_t>(nextRaw() >> 32);
}

float Random::range(float min, float max) {
    // 24 random bits over [0, 2^24 - 1] / (2^24 - 1): both ends reachable.
    const std::uint32_t bits = next32() >> 8;
    const float u = static_cast<float>(bits) / 16777215.0f;
    return min + (max - min) * u;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, because INT_MAX - INT_MIN does not fit an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // With span 10 a draw of 0x80000000 gives 5 and the largest draw gives 9, so max is not
    // reached.
    const std::uint64_t r = (static_cast<std::uint64_t>(next32()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(r));
}

}  // namespace engine
