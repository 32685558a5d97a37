#pragma once
// SoftLimiter: what stands between the mix of every voice and the sound card. A plain sum of a few
// loud effects over the music goes past full scale and is cut flat (a harsh crackle); here the mix
// is first lowered by a fixed headroom, then a limiter turns the gain down at once when a frame
// would pass its threshold and lets it come back over a fraction of a second, and a soft knee
// bends whatever is left towards a ceiling below full scale. So no sample ever reaches full scale,
// and quiet passages are only lowered by the headroom.
//
// Works on interleaved float samples (1.0 is full scale), in place. One limiter per output stream;
// it keeps its gain from one buffer to the next, so it is called from the stream's thread only.
#include <cstddef>

namespace engine {

class SoftLimiter {
  public:
    static constexpr float kHeadroom = 0.7f;   // the whole mix is lowered by this first
    static constexpr float kThreshold = 0.8f;  // the limiter holds frames at or below this
    static constexpr float kCeiling = 0.97f;   // nothing passes this, however loud the mix
    static constexpr float kReleaseSeconds = 0.15f;

    SoftLimiter(int sampleRate, int channels);

    void process(float* samples, std::size_t count);
    /// The limiter's gain now (1: not limiting).
    float gain() const { return gain_; }

    /// The soft knee alone: the identity up to the threshold, then a curve that nears the ceiling
    /// without reaching it.
    static float knee(float x);

  private:
    int channels_;
    float release_;  // per frame: how much of the way back to full gain is made
    float gain_ = 1.0f;
};

}  // namespace engine
