#pragma once
// Random: the one shared source of randomness, seedable so a headless run repeats exactly.
// The distributions are our own (not <random>'s), so a seed gives the same numbers everywhere.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x5EEDF00Dull) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    /// Uniform float in [min, max], both ends included.
    float range(float min, float max);
    /// Uniform integer in [min, max): max is excluded. Returns min when max <= min.
    int range(int min, int max);
    /// Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    std::uint32_t next32();

  private:
    std::uint64_t nextRaw();
    std::uint64_t seed_ = 0;
    std::uint64_t s_[4]{};
};

}  // namespace engine
