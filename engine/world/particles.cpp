#include "engine/world/particles.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return mix(startColor, endColor, p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f);
}

float ParticleSystem::sizeAt(const Particle& p) const {
    const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * t;
}

}  // namespace engine
