#pragma once
// PulCenter: small class-level utilities. The health bar eases with lerp; the rest are general
// helpers (a deep copy, a weighted random pick, a random subset).
// Random draws come from the engine's shared source, so a seeded run repeats exactly.
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/random.h"

class PulCenter {
  public:
    /// (b - a) * t + a. t is not clamped: outside 0..1 it extrapolates.
    static float lerp(float a, float b, float t) { return (b - a) * t + a; }

    /// A deep copy of a value graph: a value type's copy holds no part of the original. Pointers are
    /// refused at compile time, as copying one would share what it points at.
    template <class T>
    requires std::copy_constructible<T> &&(!std::is_pointer_v<T>)static T DeepCopy(const T& src) {
        return T(src);
    }

    /// A random index into `weightLst`, each index drawn in proportion to its weight. r is drawn from
    /// [0, sum] and the weights are subtracted in order until r falls below 0: a draw on a boundary
    /// picks the later item, a weight of 0 is never picked that way, and a draw of exactly the sum (or
    /// an empty list) returns 0.
    static std::int32_t randomListByWeight(const std::vector<float>& weightLst);
    /// The pick of randomListByWeight for a given draw r (the part with the tie rules).
    static std::int32_t pickByWeight(const std::vector<float>& weightLst, float r);

    /// A random selection of `selectCount` items.
    /// - Fewer items than asked for: the list itself grows by copies of its own items (drawn from its
    ///   current contents, appended copies included) until it holds `selectCount`; the old items keep
    ///   their places at the front. The result is the grown list; an empty list has nothing to copy and
    ///   stays empty.
    /// - Otherwise: `selectCount` distinct entries are drawn out of the list, in the order drawn, and
    ///   the list keeps the rest. A count of 0 or less draws nothing.
    template <class T>
    static std::vector<T> randomCountList(std::vector<T>& dropNoHaveSkills, std::int32_t selectCount) {
        auto& rnd = engine::random();
        if (dropNoHaveSkills.size() < static_cast<std::size_t>(selectCount < 0 ? 0 : selectCount)) {
            if (dropNoHaveSkills.empty()) return dropNoHaveSkills;
            dropNoHaveSkills.reserve(static_cast<std::size_t>(selectCount));
            while (dropNoHaveSkills.size() < static_cast<std::size_t>(selectCount)) {
                const int pick = rnd.range(0, static_cast<int>(dropNoHaveSkills.size()));
                T copy = dropNoHaveSkills[static_cast<std::size_t>(
                    pick)];  // copy first: push_back may move the storage
                dropNoHaveSkills.push_back(std::move(copy));
            }
            return dropNoHaveSkills;
        }
        std::vector<T> drawn;
        if (selectCount <= 0) return drawn;
        drawn.reserve(static_cast<std::size_t>(selectCount));
        for (std::int32_t i = 0; i < selectCount; ++i) {
            const int pick = rnd.range(0, static_cast<int>(dropNoHaveSkills.size()));
            auto it = dropNoHaveSkills.begin() + pick;
            drawn.push_back(std::move(*it));
            dropNoHaveSkills.erase(it);
        }
        return drawn;
    }
};
