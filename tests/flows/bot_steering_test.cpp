// The bot's choice of movement on small fields set up by hand: it goes for what it can eat, keeps
// clear of what would hurt it and out of its path, prefers a potion to a scrap, and steps out of
// poison's way. On crowded fields its quick search picks exactly what trying every move against
// every sample would pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include <glm/geometric.hpp>

#include "app/bot_steering.h"

namespace fenroot::app {
namespace {

SteerMonster monster(int level, glm::vec2 pos, glm::vec2 vel = {0, 0}, float weight = 1) {
    SteerMonster m;
    m.level = level;
    m.pos = pos;
    m.vel = vel;
    m.half = {0.4f, 0.4f};
    m.weight = weight;
    return m;
}

SteerProp prop(PropType kind, glm::vec2 pos, glm::vec2 vel = {0, 0}) {
    SteerProp p;
    p.kind = kind;
    p.pos = pos;
    p.vel = vel;
    p.half = {0.3f, 0.3f};
    return p;
}

/// The smallest gap the hero keeps to `body` while it moves at `velocity` for the look-ahead.
float closest(const SteerView& v, glm::vec2 velocity, const SteerBody& body) {
    float nearest = 1e9f;
    for (int k = 1; k <= 16; ++k) {
        const float t = BotSteering::kHorizon * static_cast<float>(k) / 16.0f;
        nearest = std::min(nearest, BotSteering::gap(v.heroPos + velocity * t, v.heroHalf,
                                                     body.pos + body.vel * t, body.half));
    }
    return nearest;
}

TEST(BotSteering, ChoosesWhatAPlayerWould) {
    struct Case {
        const char* what;
        std::function<void(SteerView&)> field;
        std::function<bool(const SteerView&, const SteerChoice&)> expected;
    };
    const Case cases[] = {
        {"food to the right: goes right",
         [](SteerView& v) {
             v.monsters.push_back(monster(1, {3, 0}));
         },
         [](const SteerView&, const SteerChoice& c) {
             return c.velocity.x > 0 && std::abs(c.velocity.y) < c.velocity.x;
         }},
        {"food of its own level above: goes up",
         [](SteerView& v) {
             v.heroLevel = 3;
             v.monsters.push_back(monster(3, {0, 3}));
         },
         [](const SteerView&, const SteerChoice& c) {
             return c.velocity.y > 0 && std::abs(c.velocity.x) < c.velocity.y;
         }},
        {"a bigger monster walking in: not touched",
         [](SteerView& v) {
             v.monsters.push_back(monster(2, {-1.6f, 0}, {2.0f, 0}));
         },
         [](const SteerView& v, const SteerChoice& c) { return closest(v, c.velocity, v.monsters[0]) > 0; }},
        {"food behind a deadly one: around it, never through",
         [](SteerView& v) {
             v.monsters.push_back(monster(6, {1.6f, 0}));
             v.monsters.push_back(monster(1, {3.5f, 0}));
         },
         [](const SteerView& v, const SteerChoice& c) { return closest(v, c.velocity, v.monsters[0]) > 0; }},
        {"a potion before a scrap",
         [](SteerView& v) {
             v.heroLevel = 4;
             v.heroMeal = 6;
             v.monsters.push_back(monster(1, {3, 0}));
             v.props.push_back(prop(PropType::Potion, {-3, 0}));
         },
         [](const SteerView&, const SteerChoice& c) { return c.velocity.x < 0; }},
        {"poison drifting onto it: steps aside",
         [](SteerView& v) {
             v.props.push_back(prop(PropType::Poison, {1.2f, 0}, {-1.0f, 0}));
         },
         [](const SteerView& v, const SteerChoice& c) { return closest(v, c.velocity, v.props[0]) > 0; }},
        {"in the lane of a deadly one still far off: leaves the lane",
         [](SteerView& v) {
             v.monsters.push_back(monster(9, {-7, 0}, {1.5f, 0}));
         },
         [](const SteerView&, const SteerChoice& c) { return std::abs(c.velocity.y) > 0; }},
        {"pinned against the edge by a deadly one: anywhere but into it",
         [](SteerView& v) {
             v.heroPos = {4.6f, 0};
             v.monsters.push_back(monster(9, {3.2f, 0}, {1.5f, 0}));
         },
         [](const SteerView& v, const SteerChoice& c) {
             return closest(v, c.velocity, v.monsters[0]) > -0.05f || c.cornered;
         }},
    };
    for (const Case& c : cases) {
        SteerView v;
        v.heroHalf = {0.4f, 0.4f};
        v.heroSpeed = 5;
        c.field(v);
        BotSteering steering;
        const SteerChoice choice = steering.choose(v);
        EXPECT_TRUE(c.expected(v, choice))
            << c.what << ": chose (" << choice.velocity.x << ", " << choice.velocity.y << ")";
    }
}

/// The bot's rules the slow way: every move of the fan, every sample of the look-ahead against every
/// monster and prop, nothing skipped. Same numbers in the same order, so the same bits come out.
class FullSearch {
  public:
    SteerChoice choose(const SteerView& v) {
        SteerChoice best;
        bool allHit = true;
        std::vector<glm::vec2> moves{{0.0f, 0.0f}};
        for (float share : {1.0f, 0.5f})
            for (int i = 0; i < BotSteering::kDirections; ++i) {
                const float a = 6.28318530718f * static_cast<float>(i) / BotSteering::kDirections;
                moves.push_back(glm::vec2(std::cos(a), std::sin(a)) * (v.heroSpeed * share));
            }
        for (std::size_t i = 0; i < moves.size(); ++i) {
            bool hit = false;
            float nearestDanger = 1e9f;
            const float score = scoreOf(v, moves[i], hit, nearestDanger);
            allHit = allHit && hit;
            if (i == 0 || score > best.score) best = {moves[i], score, false, nearestDanger};
        }
        best.cornered = allHit;
        last_ = best.velocity;
        return best;
    }

  private:
    static constexpr int kSamples = BotSteering::kSamples;
    static constexpr float kSafety = 0.2f;

    static float gapOf(glm::vec2 a, glm::vec2 b, glm::vec2 sum) {
        return std::max(std::abs(a.x - b.x) - sum.x, std::abs(a.y - b.y) - sum.y);
    }

    float scoreOf(const SteerView& v, glm::vec2 velocity, bool& hit, float& nearestDanger) const {
        const float horizon = BotSteering::kHorizon, dt = horizon / kSamples;
        const float reach = std::max(v.heroSpeed * horizon, 0.5f);
        const float margin = std::max(v.heroHalf.x, v.heroHalf.y) + 0.5f;
        const float meal = std::max(v.heroMeal, 1e-3f);
        auto timeOf = [&](int k) { return dt * static_cast<float>(k + 1); };
        glm::vec2 path[kSamples];
        for (int k = 0; k < kSamples; ++k) {
            const glm::vec2 p = v.heroPos + velocity * timeOf(k);
            path[k] = {std::clamp(p.x, v.fieldMin.x, v.fieldMax.x),
                       std::clamp(p.y, v.fieldMin.y, v.fieldMax.y)};
        }
        const glm::vec2 end = path[kSamples - 1];
        float score = 0;
        auto count = [&](const SteerBody& b, bool food, float meals) {
            const glm::vec2 sum = v.heroHalf + b.half;
            const float start = BotSteering::gap(v.heroPos, v.heroHalf, b.pos, b.half);
            const float closing = (v.heroSpeed + glm::length(b.vel)) * horizon;
            auto at = [&](int k) { return b.pos + b.vel * timeOf(k); };
            if (food) {
                if (start - closing < 0)
                    for (int k = 0; k < kSamples; ++k)
                        if (gapOf(path[k], at(k), sum) < 0) {
                            score += meals * (1.5f - 0.5f * timeOf(k) / horizon);
                            return;
                        }
                const float g = std::max(gapOf(end, b.pos + b.vel * horizon, sum), 0.0f);
                score += meals / (1.0f + g / reach);
                return;
            }
            const glm::vec2 q = b.pos + b.vel * horizon;
            if (std::abs(end.y - q.y) - sum.y < kSafety) {
                const float dx = end.x - q.x;
                const float gx = std::abs(dx) - sum.x;
                const float towards = dx > 0 ? b.vel.x : -b.vel.x;
                if (gx > 0 && towards > 0.05f) score -= meals * 0.25f * std::exp(-gx / towards / 1.5f);
            }
            if (start - closing > 4.0f * margin) return;
            float nearest = 1e9f;
            for (int k = 0; k < kSamples; ++k) {
                const float g = gapOf(path[k], at(k), sum);
                nearest = std::min(nearest, g);
                if (g < kSafety) {
                    score -= meals * (1.2f - 0.4f * timeOf(k) / horizon);
                    hit = true;
                    break;
                }
            }
            if (!(nearest < kSafety)) score -= meals * 0.25f * std::exp(-(nearest - kSafety) / margin);
            nearestDanger = std::min(nearestDanger, nearest);
        };
        for (const SteerMonster& m : v.monsters) {
            if (m.level <= v.heroLevel) {
                count(m, true, m.weight / meal);
            } else {
                const bool lethal = m.level - v.heroLevel >= 4 || v.heroHp <= 1;
                count(m, false, (lethal ? 40.0f : 12.0f) * (v.heroShielded ? 0.15f : 1.0f));
            }
        }
        for (const SteerProp& p : v.props) {
            if (p.kind == PropType::Poison) count(p, false, 40.0f);
            if (p.kind == PropType::Potion) count(p, true, 4.0f);
            if (p.kind == PropType::Diamond) count(p, true, 3.0f);
            if (p.kind == PropType::BlackHole) count(p, true, 2.0f);
        }
        const glm::vec2 centre = (v.fieldMin + v.fieldMax) * 0.5f;
        const glm::vec2 halfField = glm::max((v.fieldMax - v.fieldMin) * 0.5f, glm::vec2(1e-3f));
        const glm::vec2 off = (end - centre) / halfField;
        score -= 0.2f * glm::dot(off, off);
        const float room = std::min(std::min(end.x - v.fieldMin.x, v.fieldMax.x - end.x),
                                    std::min(end.y - v.fieldMin.y, v.fieldMax.y - end.y));
        const float wanted = 3.0f * std::max(v.heroHalf.x, v.heroHalf.y);
        if (room < wanted) score -= 2.0f * (1.0f - room / wanted) * (1.0f - room / wanted);
        if (glm::dot(velocity, velocity) > 0 && glm::dot(last_, last_) > 0)
            score += 0.1f * glm::dot(glm::normalize(velocity), glm::normalize(last_));
        return score;
    }

    glm::vec2 last_{0.0f};
};

/// A crowded field as a match shows it: monsters of levels around the hero's walking every way,
/// some close enough to touch within the look-ahead, props, and now and then poison.
SteerView crowdedField(std::mt19937& rng, int level) {
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    SteerView v;
    v.fieldMin = {-9, -6};
    v.fieldMax = {9, 6};
    v.heroLevel = level;
    v.heroHalf = glm::vec2(uniform(0.3f, 0.9f));
    v.heroPos = {uniform(-8.5f, 8.5f), uniform(-5.5f, 5.5f)};
    v.heroHp = 1 + static_cast<int>(rng() % 3);
    v.heroShielded = rng() % 5 == 0;
    v.heroMeal = uniform(1, 30);
    v.heroSpeed = uniform(2, 8);
    const int count = 10 + static_cast<int>(rng() % 60);
    for (int i = 0; i < count; ++i) {
        // Half of them near the hero, so that touches and near misses are common.
        const float spread = i % 2 ? 3.0f : 10.0f;
        const glm::vec2 pos = v.heroPos + glm::vec2(uniform(-spread, spread), uniform(-spread, spread));
        const glm::vec2 vel = rng() % 4 ? glm::vec2(uniform(-3, 3), uniform(-3, 3)) : glm::vec2(0.0f);
        SteerMonster m =
            monster(std::max(1, level - 3 + static_cast<int>(rng() % 9)), pos, vel, uniform(1, 40));
        m.half = glm::vec2(uniform(0.2f, 1.2f), uniform(0.2f, 1.2f));
        v.monsters.push_back(m);
    }
    for (int i = 0; i < 4; ++i) {
        const PropType kinds[] = {PropType::Potion, PropType::Diamond, PropType::BlackHole, PropType::Poison};
        if (rng() % 2)
            v.props.push_back(prop(kinds[rng() % 4], v.heroPos + glm::vec2(uniform(-4, 4), uniform(-4, 4)),
                                   glm::vec2(uniform(-1, 1), uniform(-1, 1))));
    }
    return v;
}

/// The same field with everything mirrored across the hero's row as well: mirrored moves then
/// score all but the same, ties the search has to settle the way trying every move does.
SteerView mirrored(SteerView v) {
    v.heroPos.y = 0;
    const std::size_t monsters = v.monsters.size(), props = v.props.size();
    for (std::size_t i = 0; i < monsters; ++i) {
        SteerMonster m = v.monsters[i];
        m.pos.y = -m.pos.y;
        m.vel.y = -m.vel.y;
        v.monsters.push_back(m);
    }
    for (std::size_t i = 0; i < props; ++i) {
        SteerProp p = v.props[i];
        p.pos.y = -p.pos.y;
        p.vel.y = -p.vel.y;
        v.props.push_back(p);
    }
    return v;
}

std::uint32_t bitsOf(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(BotSteering, PicksExactlyWhatTryingEveryMoveAgainstEverySamplePicks) {
    std::mt19937 rng(16);
    int hits = 0, misses = 0;
    for (int round = 0; round < 300; ++round) {
        // A few frames of one match, so the steadiness towards the last choice counts too.
        BotSteering quick;
        FullSearch full;
        const int level = 1 + static_cast<int>(rng() % 18);
        for (int frame = 0; frame < 3; ++frame) {
            SteerView v = crowdedField(rng, level);
            if (round % 3 == 0) v = mirrored(v);
            const SteerChoice got = quick.choose(v), want = full.choose(v);
            ASSERT_EQ(bitsOf(got.velocity.x), bitsOf(want.velocity.x))
                << "round " << round << " frame " << frame;
            ASSERT_EQ(bitsOf(got.velocity.y), bitsOf(want.velocity.y))
                << "round " << round << " frame " << frame;
            ASSERT_EQ(bitsOf(got.score), bitsOf(want.score)) << "round " << round << " frame " << frame;
            ASSERT_EQ(bitsOf(got.nearestDanger), bitsOf(want.nearestDanger)) << "round " << round;
            ASSERT_EQ(got.cornered, want.cornered) << "round " << round << " frame " << frame;
            (want.nearestDanger < 0.2f ? hits : misses) += 1;
        }
    }
    // The table holds both kinds of field: chosen moves that touch something and ones that keep clear.
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);
}

TEST(BotSteering, ItsPowerOfEFromBelowNeverPassesTheExactOne) {
    // Every float from -100 to 0 a few thousand apart, and the ends; the search drops a move on the
    // strength of this bound, so one value above std::exp could drop the best move.
    float worst = 0;
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(-0.0f);
         bits <= std::bit_cast<std::uint32_t>(-100.0f); bits += 4099) {
        const float x = std::bit_cast<float>(bits), below = BotSteering::expBelow(x), exact = std::exp(x);
        ASSERT_LE(below, exact) << "at " << x;
        if (exact > 1e-30f) worst = std::max(worst, (exact - below) / exact);
    }
    for (float x : {0.0f, -0.0f, -1e-30f, -0.5f, -80.0f, -80.001f, -87.0f, -1e30f})
        EXPECT_LE(BotSteering::expBelow(x), std::exp(x)) << "at " << x;
    // And close enough that a bound seldom lets a move through that its exact score then loses.
    EXPECT_LT(worst, 3e-5f);
}

}  // namespace
}  // namespace fenroot::app
