// The bot's choice of movement on small fields set up by hand: it goes for what it can eat, keeps
// clear of what would hurt it and out of its path, prefers a potion to a scrap, and steps out of
// poison's way.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace fenroot::app
