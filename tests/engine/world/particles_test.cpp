/*
 * Plays bursts of particles through the engine's frame loop and checks their motion, fading, end
 * and storage. A test takes a system from the fixture, adjusts its fields, calls play() and then
 * steps it with frames(). The last test copies the starting particles and repeats the arithmetic
 * beside the engine, comparing both after each frame.
 */
#include "engine/world/particles.h"
#include "engine/core/scene.h"
#include "engine/platform/time.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "harness/engine_fixture.h"

namespace {
class ParticlesTest : public fenroot::test::EngineFixture {
  protected:
    // Fixes the values that the expected numbers rest on. Without speed variation all particles
    // start at 4, and a life of 0.5 lasts 30 frames. Green rises from 0 to 1 while alpha falls
    // from 1 to 0, so both are 0.5 at half life. Spread and gravity are left to the tests.
    engine::ParticleSystem& make() {
        auto& o = scene().createObject("Death");
        auto& ps = o.addComponent<engine::ParticleSystem>();
        ps.count = 30;
        ps.lifetime = 0.5f;
        ps.speed = 4;
        ps.speedVariation = 0;
        ps.startColor = {1, 0, 0, 1};
        ps.endColor = {1, 1, 0, 0};
        return ps;
    }
};
}  // namespace

TEST_F(ParticlesTest, ABurstFliesFadesAndEndsByItself) {
    auto& ps = make();
    ps.spread = 0;  // straight up
    ps.gravity = 8;
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    ASSERT_EQ(ps.particles().size(), 30u);
    frames(15);  // a quarter second: half of the life
    ASSERT_EQ(ps.particles().size(), 30u);
    // Velocity is stepped before position, so fifteen frames give 1 - 8 * 120 / 3600 = 0.733
    // rather than the exact 0.75; the tolerance covers the difference.
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
        // Rising at 4 and slowed by gravity 8: about 4 * 0.25 - 8 * 0.25^2 / 2 = 0.75.
        EXPECT_NEAR(p.position.y, 0.75f, 0.05f);
        EXPECT_NEAR(ps.colorAt(p).g, 0.5f, 0.02f);
        EXPECT_NEAR(ps.colorAt(p).a, 0.5f, 0.02f);
    }
    // That makes 31 frames, one more than the life takes, so rounding in the summed frame times
    // cannot keep a particle alive.
    frames(16);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.particles().empty());
}

TEST_F(ParticlesTest, SpreadBoundsTheDirectionsAndReplayingReusesStorage) {
    auto& ps = make();
    ps.spread = 30;
    ps.play();
    frames(1);
    // Spread is the largest angle from straight up, so a unit direction has a y of at least cos(30
    // deg) = 0.866.
    const float cos30 = std::cos(glm::radians(30.0f));
    for (const auto& p : ps.particles()) EXPECT_GE(glm::normalize(p.velocity).y, cos30 - 1e-3f);
    const auto* storage = ps.particles().data();
    frames(40);
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    EXPECT_EQ(ps.particles().data(), storage);
    // Paused game time freezes the particles.
    eng().time().timeScale = 0;
    // Twice the particles' life in frames, so all 30 can remain only if they did not age.
    frames(60);
    EXPECT_EQ(ps.particles().size(), 30u);
}

namespace {
// Unlike ==, this tells 0 from -0.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
}  // namespace

// Every frame a live particle ages by the frame's time, falls by gravity times it and moves by its
// velocity times it, in plain float arithmetic: the same bits frame after frame, down to the sign
// of a zero (a burst straight up has velocities of -0 across). A slowed time scale, a stop of the
// fall and bursts of several sizes included.
TEST_F(ParticlesTest, EveryFrameMovesEachParticleByItsVelocityTimesTheFrameTime) {
    const struct {
        float spread, gravity, scale;
        int count;
    } cases[] = {{0, 8, 1, 30}, {180, -3.5f, 0.5f, 7}, {75, 0, 1, 1}, {180, 12.25f, 0.25f, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "spread " << c.spread << ", gravity " << c.gravity << ", scale "
                                        << c.scale << ", " << c.count << " particles");
        auto& ps = make();
        ps.spread = c.spread;
        ps.gravity = c.gravity;
        ps.count = c.count;
        ps.lifetime = 0.4f;
        eng().time().timeScale = c.scale;
        ps.play();
        // Copied before the first frame, so the starting directions come from the engine and only
        // the stepping is modelled.
        std::vector<engine::ParticleSystem::Particle> model(ps.particles().begin(), ps.particles().end());
        bool negativeZero = false;
        for (int f = 1; !model.empty(); ++f) {
            // Keeps a model that never empties from looping forever. The slowest case, at scale
            // 0.25, needs about 0.4 * 60 / 0.25 = 96 frames.
            ASSERT_LT(f, 200);
            frames(1);
            // Read after the frame, so it is the step that frame used.
            const float dt = eng().time().deltaTime;
            for (std::size_t i = 0; i < model.size();) {
                auto& p = model[i];
                p.age += dt;
                if (p.age >= p.life) {
                    // The last particle fills the gap and i stays put, so the moved one is still
                    // aged this frame. The engine must remove in the same way, because particles
                    // are compared index by index.
                    p = model.back();
                    model.pop_back();
                    continue;
                }
                // Must come before the position lines: the new velocity moves the particle in the
                // same frame, and the other order would give different bits.
                p.velocity.y -= c.gravity * dt;
                p.position.x += p.velocity.x * dt;
                p.position.y += p.velocity.y * dt;
                p.position.z += p.velocity.z * dt;
                ++i;
            }
            const auto seen = ps.particles();
            // Equal sizes are required before the loop below indexes both arrays.
            ASSERT_EQ(seen.size(), model.size()) << "frame " << f;
            for (std::size_t i = 0; i < model.size(); ++i) {
                const auto &a = seen[i], &b = model[i];
                const float got[] = {a.position.x, a.position.y, a.position.z, a.velocity.x,
                                     a.velocity.y, a.velocity.z, a.age,        a.life};
                const float want[] = {b.position.x, b.position.y, b.position.z, b.velocity.x,
                                      b.velocity.y, b.velocity.z, b.age,        b.life};
                for (int k = 0; k < 8; ++k)
                    ASSERT_TRUE(sameBits(got[k], want[k]))
                        << "frame " << f << ", particle " << i << ", float " << k << ": " << got[k] << " vs "
                        << want[k];
                // -0 == 0 holds, so the sign bit is what singles out a negative zero.
                negativeZero |= std::signbit(b.velocity.x) && b.velocity.x == 0;
            }
        }
        if (c.spread == 0) {
            EXPECT_TRUE(negativeZero) << "the burst straight up should have some -0 across";
        }
        EXPECT_FALSE(ps.isPlaying());
        eng().time().timeScale = 1;
    }
}
