#include "engine/world/particles.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/time.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/engine.h"

namespace engine {

namespace {
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

ParticleSystem::~ParticleSystem() {
    object().scene().live().particleSystems.remove(*this);
}
std::span<ParticleSystem* const> ParticleSystem::liveSystems(const Scene& scene) {
    return scene.live().particleSystems.items();
}

void ParticleSystem::onCreate() {
    particles_.reserve(static_cast<std::size_t>(std::max(0, count)));
}

void ParticleSystem::onEnable() {
    object().scene().live().particleSystems.add(*this);
    if (playOnEnable) play();
}

void ParticleSystem::onDisable() {
    object().scene().live().particleSystems.remove(*this);
    particles_.clear();
}

float ParticleSystem::random01() {
    // splitmix64: small, fast and good enough for sparks.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::play() {
    rng_ = (static_cast<std::uint64_t>(objectId().index) << 32) ^ (++bursts_ * 0x632BE59BD9B4E019ull);
    particles_.clear();
    const int n = std::max(0, count);
    const float life = lifetime > 0 ? lifetime : 0;
    if (n == 0 || life <= 0) return;
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    const float cosMax = std::cos(cone);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A direction uniform over the spherical cap around +y.
        const float cosT = 1.0f - random01() * (1.0f - cosMax);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = 2.0f * std::numbers::pi_v<float> * random01();
        const glm::vec3 dir(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        const float v = speed * (1.0f - std::clamp(speedVariation, 0.0f, 1.0f) * random01());
        particles_.push_back(Particle{glm::vec3(0), dir * v, 0.0f, life});
    }
}

void ParticleSystem::stop() {
    particles_.clear();
}

void ParticleSystem::update() {
    if (particles_.empty()) return;
    const float dt = engine::time().deltaTime;
    const float fall = gravity * dt;
    // A particle's frame: it ages by dt and is gone at the end of its life (the last one takes its
    // place); otherwise it falls by `fall` and moves by its velocity times dt.
    Particle* const first = particles_.data();
    std::size_t n = particles_.size();
#if defined(__SSE__)
    // Four lanes at a time over the particle's eight floats, in two halves: [px py pz vx] and
    // [vy vz age life]. Each lane's sum or product rounds as the one-lane one does; lanes that must
    // not change take x - 0 (which keeps a negative zero, where x + 0 would not).
    static_assert(
        sizeof(Particle) == 8 * sizeof(float) && offsetof(Particle, velocity) == 3 * sizeof(float) &&
        offsetof(Particle, age) == 6 * sizeof(float) && offsetof(Particle, life) == 7 * sizeof(float));
    const __m128 step = _mm_set_ps(0.0f, -dt, 0.0f, fall);  // taken off [vy vz age life]
    const __m128 scale = _mm_set1_ps(dt);
    for (std::size_t i = 0; i < n;) {
        float* const f = &first[i].position.x;
        const __m128 low = _mm_loadu_ps(f);                         // px py pz vx
        const __m128 high = _mm_sub_ps(_mm_loadu_ps(f + 4), step);  // vy' vz age' life
        // age' >= life: lane 2 against lane 3.
        if (_mm_comige_ss(_mm_movehl_ps(high, high), _mm_shuffle_ps(high, high, _MM_SHUFFLE(3, 3, 3, 3)))) {
            first[i] = first[--n];
            continue;
        }
        const __m128 vx = _mm_shuffle_ps(low, high, _MM_SHUFFLE(1, 0, 3, 3));     // vx vx vy' vz
        const __m128 velocity = _mm_shuffle_ps(vx, vx, _MM_SHUFFLE(3, 3, 2, 0));  // vx vy' vz vz
        const __m128 moved = _mm_add_ps(low, _mm_mul_ps(velocity, scale));        // px' py' pz' -
        const __m128 keep = _mm_shuffle_ps(moved, low, _MM_SHUFFLE(3, 3, 2, 2));  // pz' pz' vx vx
        _mm_storeu_ps(f, _mm_shuffle_ps(moved, keep, _MM_SHUFFLE(2, 0, 1, 0)));   // px' py' pz' vx
        _mm_storeu_ps(f + 4, high);
        ++i;
    }
#else
    for (std::size_t i = 0; i < n;) {
        Particle& p = first[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = first[--n];
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        ++i;
    }
#endif
    particles_.resize(n);  // never grows: allocates nothing
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return mix(startColor, endColor, p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f);
}

float ParticleSystem::sizeAt(const Particle& p) const {
    const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * t;
}

}  // namespace engine
