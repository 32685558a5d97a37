#pragma once
// ParticleSystem: play() bursts `count` particles from the object's origin; each flies off at about
// `speed` in a cone of `spread` degrees around the object's +y (180: every direction), falls by
// `gravity`, changes from startColor/startSize to endColor/endSize over its `lifetime`, and is gone
// at the end of it. The system stops by itself when the last particle is gone.
//
// Particles live in the object's space, so the object's position, rotation and scale place them
// (an effect scaled up is bigger and spreads further). Each system has its own random sequence:
// effects never shift the game's random numbers. Storage is kept between bursts: replaying
// allocates nothing once it has held `count` particles, and room for `count` is made when the system
// is created (a pooled effect built ahead of play bursts without allocating the first time).
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/live_list.h"

namespace engine {

template <class T>
class PropertySheet;
class Scene;

class ParticleSystem : public Component {
  public:
    ~ParticleSystem() override;

    int count = 20;
    float lifetime = 1.0f;
    float speed = 2.0f;
    float speedVariation = 0.3f;  // each particle's speed is speed * (1 - variation .. 1)
    float spread = 180.0f;
    float startSize = 0.2f;
    float endSize = 0.05f;
    Color startColor{};
    Color endColor{1, 1, 1, 0};
    float gravity = 0.0f;  // units per second squared, along the object's -y
    bool playOnEnable = false;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
    };

    void play();
    void stop();
    bool isPlaying() const { return !particles_.empty(); }
    std::span<const Particle> particles() const { return particles_; }
    /// Colour and size of a particle at its age.
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    static void describe(PropertySheet<ParticleSystem>& s);
    /// The scene's live ones, in no particular order.
    static std::span<ParticleSystem* const> liveSystems(const Scene& scene);

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    float random01();

    template <class, bool>
    friend class LiveList;
    std::size_t liveSlot_ = kNotLive;
    std::vector<Particle> particles_;
    std::uint64_t rng_ = 0;
    std::uint32_t bursts_ = 0;
};

}  // namespace engine
