#include "game/core/PulCenter.h"

#include <charconv>

std::int32_t PulCenter::randomListByWeight(const std::vector<float>& weightLst) {
    float sum = 0;
    for (float w : weightLst) sum += w;
    return pickByWeight(weightLst, engine::random().range(0.0f, sum));
}

std::int32_t PulCenter::pickByWeight(const std::vector<float>& weightLst, float r) {
    for (std::size_t i = 0; i < weightLst.size(); ++i) {
        r -= weightLst[i];
        if (r < 0) return static_cast<std::int32_t>(i);
    }
    return 0;
}

std::optional<std::int32_t> PulCenter::parseInt32(std::string_view text) {
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
    return value;
}
