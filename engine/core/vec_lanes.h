#pragma once
// A vec3 held in the first three lanes of a four-lane value (the fourth lane is never read), as the
// animation samples its values: in one register where the machine has four-lane registers, so that
// all three floats are tested and copied at once. Each test gives exactly what the float-by-float
// form gives: two values differ when `==` is false for some float (so a NaN differs from
// everything, and -0 equals +0); a value is finite when std::isfinite holds for each of its floats.
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::lanes {

#if defined(__SSE2__)
using Lanes = __m128;

// Constants kept in memory whole, so that a test reads them as one operand.
alignas(16) inline constexpr std::uint32_t kMagnitudeBits[4] = {0x7fffffff, 0x7fffffff, 0x7fffffff,
                                                                0x7fffffff};
alignas(16) inline constexpr float kLargest[4] = {3.40282347e+38f, 3.40282347e+38f, 3.40282347e+38f,
                                                  3.40282347e+38f};

/// x, y, z of v and a 0, read without touching the memory after z.
[[gnu::always_inline]] inline Lanes load(const glm::vec3& v) {
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}

/// True unless every one of the three floats equals the other's.
[[gnu::always_inline]] inline bool differ(Lanes v, const glm::vec3& now) {
    return (_mm_movemask_ps(_mm_cmpneq_ps(v, load(now))) & 7) != 0;
}

/// True when none of the three floats is a NaN or an infinity: |x| <= the largest float holds for
/// every finite x and for neither of those.
[[gnu::always_inline]] inline bool finite(Lanes v) {
    const __m128 magnitude = _mm_and_ps(v, _mm_load_ps(reinterpret_cast<const float*>(kMagnitudeBits)));
    return (_mm_movemask_ps(_mm_cmple_ps(magnitude, _mm_load_ps(kLargest))) & 7) == 7;
}

/// Writes the three floats to `to`, and nothing after it.
[[gnu::always_inline]] inline void store(Lanes v, glm::vec3& to) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&to.x), v);
    _mm_store_ss(&to.z, _mm_movehl_ps(v, v));
}

/// The lanes of four floats.
[[gnu::always_inline]] inline Lanes of(const glm::vec4& v) {
    return _mm_loadu_ps(&v.x);
}
[[gnu::always_inline]] inline glm::vec4 vec4(Lanes v) {
    glm::vec4 out;
    _mm_storeu_ps(&out.x, v);
    return out;
}
#else
using Lanes = glm::vec4;

inline bool differ(const Lanes& v, const glm::vec3& now) {
    return !(glm::vec3(v) == now);
}
inline bool finite(const Lanes& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline void store(const Lanes& v, glm::vec3& to) {
    to = glm::vec3(v);
}
inline Lanes of(const glm::vec4& v) {
    return v;
}
inline glm::vec4 vec4(const Lanes& v) {
    return v;
}
#endif

inline glm::vec3 vec3(const Lanes& v) {
    glm::vec3 out;
    store(v, out);
    return out;
}

}  // namespace engine::lanes
