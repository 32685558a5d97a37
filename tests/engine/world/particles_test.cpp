#include "engine/world/particles.h"
#include "engine/core/scene.h"
#include "engine/platform/time.h"

#include <gtest/gtest.h>

#include "harness/engine_fixture.h"

namespace {
class ParticlesTest : public fenroot::test::EngineFixture {
  protected:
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
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
        // Rising at 4 and slowed by gravity 8: about 4 * 0.25 - 8 * 0.25^2 / 2 = 0.75.
        EXPECT_NEAR(p.position.y, 0.75f, 0.05f);
        EXPECT_NEAR(ps.colorAt(p).g, 0.5f, 0.02f);
        EXPECT_NEAR(ps.colorAt(p).a, 0.5f, 0.02f);
    }
    frames(16);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.particles().empty());
}

TEST_F(ParticlesTest, SpreadBoundsTheDirectionsAndReplayingReusesStorage) {
    auto& ps = make();
    ps.spread = 30;
    ps.play();
    frames(1);
    const float cos30 = std::cos(glm::radians(30.0f));
    for (const auto& p : ps.particles()) EXPECT_GE(glm::normalize(p.velocity).y, cos30 - 1e-3f);
    const auto* storage = ps.particles().data();
    frames(40);
    EXPECT_FALSE(ps.isPlaying());
    ps.play();
    EXPECT_EQ(ps.particles().data(), storage);
    // Paused game time freezes the particles.
    eng().time().timeScale = 0;
    frames(60);
    EXPECT_EQ(ps.particles().size(), 30u);
}
