/*
 * Splits a weighted pick into a random draw and a fixed walk over the weights.
 */
#include "game/core/PulCenter.h"
#include "engine/platform/random.h"

std::int32_t PulCenter::randomListByWeight(const std::vector<float>& weightLst) {
    float sum = 0;
    for (float w : weightLst) sum += w;
    return pickByWeight(weightLst, engine::random().range(0.0f, sum));
}

std::int32_t PulCenter::pickByWeight(const std::vector<float>& weightLst, float r) {
    // Weights {2, 3, 5} with r = 4 leave 2, then -1, so index 1 is returned.
    for (std::size_t i = 0; i < weightLst.size(); ++i) {
        r -= weightLst[i];
        if (r < 0) return static_cast<std::int32_t>(i);
    }
    return 0;
}
