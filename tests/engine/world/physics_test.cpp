#include "engine/world/physics.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/world/collider.h"
#include "engine/world/rigidbody.h"
#include "harness/engine_fixture.h"

namespace {
/// Records the names of the objects whose colliders touched this one.
struct Contacts : engine::Component {
    std::vector<std::string> names;
    void onTriggerEnter(engine::Collider& other) override { names.push_back(other.object().name()); }
};

struct Box {
    bool trigger = true;
    bool body = true;
};

class PhysicsTest : public fenroot::test::EngineFixture {
  protected:
    engine::SceneObject& make(const char* name, glm::vec3 pos, Box b = {}, glm::vec3 size = glm::vec3(1),
                              engine::SceneObject* parent = nullptr) {
        auto& o = scene().createObject(name, parent);
        o.setLocalPosition(pos);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.setTrigger(b.trigger);
        if (b.body) o.addComponent<engine::Rigidbody>();
        o.addComponent<Contacts>();
        return o;
    }
    static std::size_t enters(engine::SceneObject& o) { return o.getComponent<Contacts>()->names.size(); }
};
}  // namespace

TEST_F(PhysicsTest, EnterOnceStaySilentAndEnterAgainAfterParting) {
    auto& player = make("player", {0, 0, 10});
    auto& enemy = make("enemy", {5, 0, 10});
    frames(1);
    EXPECT_EQ(enters(player), 0u);

    enemy.setLocalPosition({0.5f, 0, 10});
    frames(1);
    ASSERT_EQ(enters(player), 1u);
    EXPECT_EQ(player.getComponent<Contacts>()->names[0], "enemy");
    ASSERT_EQ(enters(enemy), 1u);
    EXPECT_EQ(enemy.getComponent<Contacts>()->names[0], "player");

    enemy.setLocalPosition({0.2f, 0.3f, 10});  // still touching, moved
    frames(5);
    EXPECT_EQ(enters(player), 1u);

    enemy.setLocalPosition({3, 0, 10});
    frames(1);
    enemy.setLocalPosition({0.9f, 0, 10});
    frames(1);
    EXPECT_EQ(enters(player), 2u);
    EXPECT_EQ(enters(enemy), 2u);
}

TEST_F(PhysicsTest, AContactNeedsATriggerAndARigidBody) {
    struct Case {
        Box a, b;
        bool contact;
    } cases[] = {
        {{true, true}, {false, false}, true},  {{false, false}, {true, true}, true},
        {{true, false}, {false, true}, true},  {{true, false}, {true, false}, false},
        {{false, true}, {false, true}, false}, {{true, true}, {true, true}, true},
    };
    for (const Case& c : cases) {
        auto& a = make("a", {0, 0, 0}, c.a);
        auto& b = make("b", {0.5f, 0.5f, 0}, c.b);
        frames(1);
        EXPECT_EQ(enters(a), c.contact ? 1u : 0u) << c.a.trigger << c.a.body << c.b.trigger << c.b.body;
        EXPECT_EQ(enters(b), c.contact ? 1u : 0u);
        scene().destroy(a);
        scene().destroy(b);
        frames(1);
    }
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersNeverTouch) {
    auto& player = make("player", {0, 0, 0});
    auto& hidden = make("hidden", {0.5f, 0, 0});
    auto& off = make("off", {-0.6f, 0, 0});
    auto& dying = make("dying", {0, 0.5f, 0});
    hidden.setActive(false);
    off.getComponent<engine::BoxCollider>()->setEnabled(false);
    scene().destroy(dying);
    frames(3);
    EXPECT_EQ(enters(player), 0u);

    // Switched back on while overlapping: that is the beginning of a contact.
    hidden.setActive(true);
    off.getComponent<engine::BoxCollider>()->setEnabled(true);
    frames(1);
    EXPECT_EQ(enters(player), 2u);
    // Off and on again between two passes, as a pooled object is put away and taken out: the
    // boxes never parted in a pass, yet it is a new contact.
    hidden.setActive(false);
    hidden.setActive(true);
    frames(1);
    EXPECT_EQ(enters(player), 3u);
    EXPECT_EQ(enters(hidden), 2u);
}

TEST_F(PhysicsTest, WorldBoxesIncludeRotationAndScale) {
    // A long thin bar along x at the origin against a small box. Turned 45 degrees the bar reaches
    // the diagonal; its axis-aligned bound then also covers the opposite diagonal, which the bar
    // itself does not touch.
    struct Case {
        glm::vec3 barRotation;
        glm::vec3 parentScale;
        glm::vec3 boxPosition;
        bool contact;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {1.2f, 1.2f, 0}, false},   {{0, 0, 45}, {1, 1, 1}, {1.2f, 1.2f, 0}, true},
        {{0, 0, 45}, {1, 1, 1}, {1.2f, -1.2f, 0}, false}, {{0, 0, 0}, {1, 1, 1}, {2.6f, 0, 0}, false},
        {{0, 0, 0}, {2, 1, 1}, {2.6f, 0, 0}, true},   // the parent's scale stretches the bar
        {{0, 90, 0}, {1, 1, 1}, {0, 0, 1.8f}, true},  // turned about y, the bar lies along z
        {{0, 90, 0}, {1, 1, 1}, {1.8f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        auto& root = scene().createObject("root");
        root.setLocalScale(c.parentScale);
        auto& bar = make("bar", {0, 0, 0}, {}, {4, 0.2f, 0.2f}, &root);
        bar.setLocalEulerAngles(c.barRotation);
        auto& box = make("box", c.boxPosition, {}, glm::vec3(0.2f));
        frames(1);
        EXPECT_EQ(enters(box), c.contact ? 1u : 0u)
            << "rotation z " << c.barRotation.z << " y " << c.barRotation.y << " box " << c.boxPosition.x
            << "," << c.boxPosition.y << "," << c.boxPosition.z;
        scene().destroy(root);
        scene().destroy(box);
        frames(1);
    }
}

TEST_F(PhysicsTest, CollidersOfOneBodyDoNotTouchEachOther) {
    auto& body = make("monster", {0, 0, 0});
    auto& limb = scene().createObject("limb", &body);
    limb.addComponent<engine::BoxCollider>().setTrigger(true);
    frames(1);
    EXPECT_EQ(enters(body), 0u);
    make("enemy", {0.5f, 0, 0});
    frames(1);
    // Both of the monster's colliders touch the enemy: two contacts, each reported on its object.
    EXPECT_EQ(enters(body), 1u);
}

namespace {
/// Destroys whatever touches it, as eating a monster does.
struct Eater : engine::Component {
    int eaten = 0;
    void onTriggerEnter(engine::Collider& other) override {
        ++eaten;
        other.object().scene().destroy(other.object());
    }
};
}  // namespace

TEST_F(PhysicsTest, ObjectsDestroyedByAHandlerLeaveNoStaleContact) {
    auto& player = make("player", {0, 0, 0});
    auto& eater = player.addComponent<Eater>();
    for (int i = 0; i < 3; ++i) make("food", {0.3f * static_cast<float>(i), 0, 0});
    frames(1);
    EXPECT_EQ(eater.eaten, 3);
    frames(1);
    EXPECT_EQ(eng().physics().contactCount(), 0u);
    // New objects (which may take the freed slots) at the same place are new contacts.
    make("food", {0, 0, 0});
    frames(1);
    EXPECT_EQ(eater.eaten, 4);
}

TEST(BoxOverlap, FlatAndTouchingBoxes) {
    auto box = [](glm::vec3 c, glm::vec3 half) {
        engine::WorldBox b;
        b.center = c;
        b.halfAxes[0] = {half.x, 0, 0};
        b.halfAxes[1] = {0, half.y, 0};
        b.halfAxes[2] = {0, 0, half.z};
        return b;
    };
    EXPECT_TRUE(engine::boxesOverlap(box({0, 0, 0}, {1, 1, 0}), box({0.5f, 0.5f, 0}, {1, 1, 0})));
    EXPECT_TRUE(engine::boxesOverlap(box({0, 0, 0}, {1, 1, 1}), box({2, 0, 0}, {1, 1, 1})));  // faces touch
    EXPECT_FALSE(engine::boxesOverlap(box({0, 0, 0}, {1, 1, 1}), box({2.01f, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(engine::boxesOverlap(box({0, 0, 0}, {1, 1, 0}), box({0, 0, 0.5f}, {1, 1, 0})));
}

namespace {
/// A box of about `size` at the origin: turned at random (the rest face one way or the other about
/// y, as the monsters do), a fifth of its edges thin, now and then one flat, and sheared now and
/// then, as under a parent scaled along another axis.
engine::WorldBox randomWorldBox(std::mt19937& rng, float size, float turnedShare, float shearShare) {
    std::uniform_real_distribution<float> unit(-1, 1), coin(0, 1);
    engine::WorldBox b;
    const bool turned = turnedShare >= 1 || coin(rng) < turnedShare;
    const glm::vec3 degrees = turned ? glm::vec3{360 * coin(rng), 360 * coin(rng), 360 * coin(rng)}
                                     : glm::vec3{0, coin(rng) < 0.5f ? 180.0f : 0.0f, 0};
    const glm::mat3 turn = glm::mat3(engine::eulerToMatrix(degrees));
    for (int i = 0; i < 3; ++i) {
        const float thin = coin(rng) < 0.2f ? std::pow(10.0f, -3 * coin(rng)) : 1.0f;
        const float flat = coin(rng) < 0.05f ? 0.0f : 1.0f;
        b.halfAxes[i] = turn[i] * (size * (0.2f + coin(rng)) * thin * flat);
    }
    if (coin(rng) < shearShare) b.halfAxes[2] += b.halfAxes[0] * unit(rng);
    return b;
}
}  // namespace

TEST(BoxOverlap, TheQuickYesForDeepBoxesAgreesWithEveryAxis) {
    // Pairs of sheared, thin, flat, tiny and huge boxes, turned every way, turned about the upright
    // axis alone (as the monsters face their way) or lying along the world axes (or turned half
    // round), a third of them with one centre well inside
    // the other box, the rest near or across each other's faces, or offset along each world axis by
    // up to a little more than the two bounds' reach there, where the boxes within run out. The test
    // with its quick yes must give the answer of the separating axes alone (no ball or box within),
    // every time.
    struct Shape {
        const char* name;
        float turnedShare;
        bool upright;  // then turned about y
    };
    for (const Shape shape : {Shape{"turned", 1.0f, false}, Shape{"turned upright", 0.0f, true},
                              Shape{"along the axes", 0.0f, false}}) {
        SCOPED_TRACE(shape.name);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> unit(-1, 1), coin(0, 1);
        auto randomBox = [&](float size) {
            engine::WorldBox box = randomWorldBox(rng, size, shape.turnedShare, 0.3f);
            const glm::mat3 turn(engine::eulerToMatrix({0, 360 * coin(rng), 0}));
            if (shape.upright)
                for (glm::vec3& e : box.halfAxes) e = turn * e;
            return box;
        };
        int overlapping = 0, apart = 0;
        for (int n = 0; n < 20000; ++n) {
            const float size = std::pow(10.0f, 6 * unit(rng));
            engine::WorldBox a = randomBox(size), b = randomBox(size * (0.3f + 2 * coin(rng)));
            a.center = glm::vec3(unit(rng), unit(rng), unit(rng)) * size * 1e3f;
            const glm::vec3 dir = glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)) + 1e-3f);
            const float reach = glm::length(a.halfAxes[0]) + glm::length(b.halfAxes[0]);
            if (n % 3 == 0) {
                b.center = a.center + dir * (0.3f * coin(rng) * glm::length(a.halfAxes[1]));
            } else if (n % 3 == 1) {
                b.center = a.center + dir * (reach * 2 * coin(rng));
            } else {
                glm::vec3 bounds(0);
                for (const engine::WorldBox* box : {&a, &b})
                    for (const glm::vec3& e : box->halfAxes) bounds += glm::abs(e);
                b.center = a.center + bounds * glm::vec3(unit(rng), unit(rng), unit(rng)) * 1.2f;
            }
            engine::BoxAxes axesA = engine::boxAxesOf(a), axesB = engine::boxAxesOf(b);
            const bool quick = engine::boxesOverlap(a, axesA, b, axesB);
            for (engine::BoxAxes* axes : {&axesA, &axesB}) {
                axes->inner = 0;
                std::fill(std::begin(axes->innerBox), std::end(axes->innerBox), 0.0f);
            }
            const bool axes = engine::boxesOverlap(a, axesA, b, axesB);
            ASSERT_EQ(quick, axes) << "pair " << n;
            ASSERT_EQ(engine::boxesOverlap(b, a), axes) << "pair " << n << " the other way round";
            (axes ? overlapping : apart)++;
        }
        EXPECT_GT(overlapping, 5000);
        EXPECT_GT(apart, 2000);
    }
}

TEST_F(PhysicsTest, BroadPhaseFindsExactlyThePairsABruteForceFinds) {
    // Boxes of mixed sizes and turns over a wide field (many strips, boxes crossing strip edges). The
    // trigger counts cover a lone trigger, the most triggers still tested one by one, one more (swept
    // in strips) and a field that is mostly triggers.
    constexpr std::size_t few = engine::Physics::kFewTriggers;
    for (const std::size_t triggers : {std::size_t{1}, few, few + 1, std::size_t{200}}) {
        SCOPED_TRACE(testing::Message() << triggers << " triggers");
        std::mt19937 rng(static_cast<unsigned>(7 + triggers));
        std::uniform_real_distribution<float> pos(-30, 30), size(0.2f, 3), turn(0, 360), coin(0, 1);
        std::vector<engine::SceneObject*> objects;
        for (std::size_t i = 0; i < 300; ++i) {
            const bool trigger = i < triggers;
            const bool tall = coin(rng) < 0.05f;
            // Lone triggers are large, as a grown player among small monsters is.
            const float grow = trigger && triggers <= few ? 6.0f : 1.0f;
            auto& o = make("box", {pos(rng), pos(rng), coin(rng) * 2}, {trigger, coin(rng) < 0.7f},
                           glm::vec3(size(rng), tall ? 40.0f : size(rng), size(rng)) * grow);
            o.setLocalEulerAngles({0, turn(rng), turn(rng)});
            objects.push_back(&o);
        }
        frames(1);
        std::size_t expectedPairs = 0;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            std::size_t expected = 0;
            auto* a = objects[i]->getComponent<engine::BoxCollider>();
            for (std::size_t j = 0; j < objects.size(); ++j) {
                if (i == j) continue;
                auto* b = objects[j]->getComponent<engine::BoxCollider>();
                const bool rule =
                    (a->isTrigger() || b->isTrigger()) && (a->attachedRigidbody() || b->attachedRigidbody());
                if (rule && engine::boxesOverlap(a->worldBox(), b->worldBox())) ++expected;
            }
            expectedPairs += expected;
            EXPECT_EQ(enters(*objects[i]), expected) << "box " << i;
        }
        EXPECT_EQ(eng().physics().contactCount() * 2, expectedPairs);
        EXPECT_GT(expectedPairs, 2u);
        for (engine::SceneObject* o : objects) scene().destroy(*o);
        frames(1);
    }
}

namespace {
/// Switches another object off when it is touched, and notes whether it was itself live each time.
struct Switcher : engine::Component {
    engine::Ref<engine::SceneObject> victim;
    void onTriggerEnter(engine::Collider&) override {
        if (auto* v = victim.get()) v->setActive(false);
    }
};
struct LiveCheck : engine::Component {
    int calls = 0, whileInactive = 0;
    void onTriggerEnter(engine::Collider&) override {
        ++calls;
        whileInactive += !object().activeInHierarchy();
    }
};
}  // namespace

TEST_F(PhysicsTest, AColliderSwitchedOffByAHandlerHearsNoLaterContact) {
    auto& player = make("player", {0, 0, 0});
    auto& food = make("food", {0.6f, 0, 0});
    auto& bystander = make("bystander", {-0.6f, 0, 0});
    food.addComponent<Switcher>().victim = &bystander;
    auto& check = bystander.addComponent<LiveCheck>();
    frames(1);
    // Whichever contact came first, the bystander heard nothing once it was off.
    EXPECT_EQ(check.whileInactive, 0);
    EXPECT_FALSE(bystander.activeSelf());
    const int before = check.calls;
    bystander.setActive(true);
    frames(2);
    EXPECT_EQ(check.calls - before, 1);
    EXPECT_EQ(enters(food), 1u);
    EXPECT_EQ(enters(player), 1u + static_cast<std::size_t>(check.calls));
}

namespace {
/// Runs one change in its update, the way the game moves things during a frame before the pass.
struct Change : engine::Component {
    std::function<void()> next;
    void update() override {
        if (next) next();
        next = nullptr;
    }
};
}  // namespace

TEST_F(PhysicsTest, BoxesFollowEveryChangeOfWhatPlacesThem) {
    // A thin bar under a holder and a small probe beyond the bar's right half, at (1.2, 1.2). Each
    // case changes one thing that places the bar so that it reaches the probe or not; the contacts
    // must follow each change in the frame it is made, however little else changed. The turns give
    // the bar the same bound either way, so only the exact test tells them apart.
    struct Rig {
        engine::SceneObject& holder;
        engine::SceneObject& stand;  // another parent, where the bar reaches the probe
        engine::SceneObject& bar;
        engine::BoxCollider& box;
    };
    struct Case {
        const char* what;
        void (*place)(Rig& rig, bool reach);
    } cases[] = {
        {"moved by its parent",
         [](Rig& r, bool reach) {
             r.holder.setLocalPosition({0, reach ? 1.2f : 0, 0});
         }},
        {"turned by its parent",
         [](Rig& r, bool reach) {
             r.holder.setLocalEulerAngles({0, 0, reach ? 45.f : -45.f});
         }},
        {"turned itself",
         [](Rig& r, bool reach) {
             r.bar.setLocalEulerAngles({0, 0, reach ? 45.f : -45.f});
         }},
        {"stretched by its parent",
         [](Rig& r, bool reach) {
             r.holder.setLocalScale({1, reach ? 13.f : 1.f, 1});
         }},
        {"resized",
         [](Rig& r, bool reach) {
             r.box.setSize({4, reach ? 2.6f : 0.2f, 0.2f});
         }},
        {"centre moved",
         [](Rig& r, bool reach) {
             r.box.setCenter({0, reach ? 1.2f : 0, 0});
         }},
        {"put under another parent",
         [](Rig& r, bool reach) { r.bar.setParent(reach ? &r.stand : &r.holder, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& holder = scene().createObject("holder");
        auto& stand = scene().createObject("stand");
        stand.setLocalPosition({0, 1.2f, 0});
        auto& bar = make("bar", {0, 0, 0}, {}, {4, 0.2f, 0.2f}, &holder);
        Rig rig{holder, stand, bar, *bar.getComponent<engine::BoxCollider>()};
        auto& probe = make("probe", {1.2f, 1.2f, 0}, {}, glm::vec3(0.2f));
        auto& change = probe.addComponent<Change>();
        auto step = [&](bool reach) {
            change.next = [&rig, &c, reach] { c.place(rig, reach); };
            frames(1);
        };
        step(false);
        EXPECT_EQ(enters(probe), 0u);
        step(true);
        EXPECT_EQ(enters(probe), 1u);
        frames(1);
        step(false);
        EXPECT_EQ(enters(probe), 1u);
        step(true);
        EXPECT_EQ(enters(probe), 2u);
        EXPECT_EQ(enters(bar), 2u);
        scene().destroy(holder);
        scene().destroy(stand);
        scene().destroy(probe);
        frames(1);
    }
}

namespace {
/// Notes every contact as (the collider told, the other one), in the order they arrive.
struct ContactLog : engine::Component {
    std::vector<std::pair<engine::ObjectId, engine::ObjectId>>* log = nullptr;
    void onTriggerEnter(engine::Collider& other) override {
        log->emplace_back(object().getComponent<engine::BoxCollider>()->objectId(), other.objectId());
    }
};
bool idBefore(engine::ObjectId x, engine::ObjectId y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}
}  // namespace

TEST_F(PhysicsTest, ContactsOfAFrameArriveInColliderOrderWhateverTheListOrder) {
    // A crowd comes together in one frame after its colliders were switched off and on in a jumble
    // (which reorders the pass's list of live colliders). Each contact goes to the collider with the
    // lower id first, and the contacts go in order of their lower, then their higher collider id.
    std::vector<std::pair<engine::ObjectId, engine::ObjectId>> log;
    std::vector<engine::SceneObject*> crowd;
    for (int i = 0; i < 12; ++i) {
        auto& o = make("one", {10.0f * static_cast<float>(i), 50, 0}, {i % 3 != 1, i % 4 != 3});
        o.addComponent<ContactLog>().log = &log;
        crowd.push_back(&o);
    }
    frames(1);
    for (int i : {0, 5, 2, 9, 7, 11, 4}) crowd[i]->getComponent<engine::BoxCollider>()->setEnabled(false);
    for (int i : {9, 0, 11, 4, 2, 7, 5}) crowd[i]->getComponent<engine::BoxCollider>()->setEnabled(true);
    for (int i = 0; i < 12; ++i)
        crowd[i]->setLocalPosition({0.3f * static_cast<float>(i % 5), 0.25f * static_cast<float>(i % 3), 0});
    frames(1);

    std::vector<std::pair<engine::ObjectId, engine::ObjectId>> pairs;
    for (auto* x : crowd)
        for (auto* y : crowd) {
            auto* a = x->getComponent<engine::BoxCollider>();
            auto* b = y->getComponent<engine::BoxCollider>();
            if (!idBefore(a->objectId(), b->objectId())) continue;
            const bool rule =
                (a->isTrigger() || b->isTrigger()) && (a->attachedRigidbody() || b->attachedRigidbody());
            if (rule && engine::boxesOverlap(a->worldBox(), b->worldBox()))
                pairs.emplace_back(a->objectId(), b->objectId());
        }
    std::sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) {
        return p.first != q.first ? idBefore(p.first, q.first) : idBefore(p.second, q.second);
    });
    std::vector<std::pair<engine::ObjectId, engine::ObjectId>> expected;
    for (const auto& [a, b] : pairs) {
        expected.emplace_back(a, b);
        expected.emplace_back(b, a);
    }
    ASSERT_GT(pairs.size(), 10u);
    EXPECT_TRUE(log == expected);
}

TEST_F(PhysicsTest, TheColliderTakingARemovedOnesPlaceKeepsItsOwnBox) {
    // The player removes a big box's collider when it touches it. The list of live colliders then
    // moves its last collider, a small box, into the freed place: it must be tested as itself (at
    // (1.9, 0) it does not reach the player; with the big box's edges it would).
    struct Remover : engine::Component {
        int removed = 0;
        void onTriggerEnter(engine::Collider& other) override {
            ++removed;
            other.object().scene().destroy(other);
        }
    };
    auto& player = make("player", {0, 0, 0});
    auto& remover = player.addComponent<Remover>();
    auto& big = make("big", {0, 0, 0}, {false, false}, glm::vec3(3));
    auto& small = make("small", {1.9f, 0, 0}, {}, glm::vec3(0.2f));
    frames(1);
    EXPECT_EQ(remover.removed, 1);
    EXPECT_EQ(big.getComponent<engine::BoxCollider>(), nullptr);
    frames(3);
    EXPECT_EQ(enters(small), 0u);
    EXPECT_EQ(enters(player), 1u);
    // It still touches what it really reaches.
    small.setLocalPosition({0.6f, 0, 0});
    frames(1);
    EXPECT_EQ(enters(small), 1u);
    EXPECT_EQ(enters(player), 2u);
}

TEST_F(PhysicsTest, AColliderResizedWhileElsewhereInTheListIsMeasuredAgainWhereItReturns) {
    // The pass keeps what it worked out per place of the live list. A still box is worked out at
    // one place, moves to another (switched off and on behind a newcomer), is resized there, and
    // comes back to its first place when the newcomer is destroyed. Where it returns it must be
    // tested at its new size, though neither it nor its object moved since it was last there.
    auto& player = make("player", {0, 0, 0});
    auto& wall = make("wall", {2, 0, 0}, {false, false}, glm::vec3(0.5f));
    auto* box = wall.getComponent<engine::BoxCollider>();
    frames(1);  // the wall is measured at the last place
    EXPECT_EQ(enters(player), 0u);

    box->setEnabled(false);
    auto& newcomer = make("newcomer", {-40, 0, 0}, {false, false});
    box->setEnabled(true);  // behind the newcomer now
    scene().destroy(newcomer);
    box->setSize(glm::vec3(3.2f));  // reaches the player
    frames(1);                      // measured at its second place; the newcomer is skipped, then freed
    EXPECT_EQ(enters(player), 1u);
    frames(2);  // back at its first place: still touching, nothing new
    EXPECT_EQ(enters(player), 1u);
    EXPECT_EQ(eng().physics().contactCount(), 1u);

    // Parting and touching again is seen at the new size too.
    player.setLocalPosition({-2, 0, 0});
    frames(1);
    player.setLocalPosition({0.3f, 0, 0});
    frames(1);
    EXPECT_EQ(enters(player), 2u);
}

TEST_F(PhysicsTest, TheBodyOfACollidersObjectFollowsEveryChangeOfWhereItHangs) {
    // A solid wall on a part under a holder, and a trigger probe without a body on it: they make a
    // contact exactly while the wall finds a rigid body on its part or above it. Each case changes
    // that between two frames, after the pass has already asked; the contacts must follow at once.
    struct Rig {
        engine::Scene& scene;
        engine::SceneObject& holder;
        engine::SceneObject& part;
        engine::SceneObject& stand;  // with a body
        engine::SceneObject& plain;  // without
    };
    struct Case {
        const char* what;
        bool before;
        void (*prepare)(Rig& r);  // before the first frame
        void (*change)(Rig& r);
    } cases[] = {
        {"a body added to the holder", false, [](Rig&) {},
         [](Rig& r) { r.holder.addComponent<engine::Rigidbody>(); }},
        {"the holder's body destroyed", true, [](Rig& r) { r.holder.addComponent<engine::Rigidbody>(); },
         [](Rig& r) { r.scene.destroy(*r.holder.getComponent<engine::Rigidbody>()); }},
        {"a switched-off body destroyed", true,
         [](Rig& r) { r.part.addComponent<engine::Rigidbody>().setEnabled(false); },
         [](Rig& r) { r.scene.destroy(*r.part.getComponent<engine::Rigidbody>()); }},
        {"the part put under a parent with a body", false, [](Rig&) {},
         [](Rig& r) { r.part.setParent(&r.stand, false); }},
        {"the part taken from under its body", true, [](Rig& r) { r.part.setParent(&r.stand, false); },
         [](Rig& r) { r.part.setParent(&r.plain, false); }},
        {"the holder put under a parent with a body", false, [](Rig&) {},
         [](Rig& r) { r.holder.setParent(&r.stand, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& holder = scene().createObject("holder");
        auto& part = make("part", {0, 0, 0}, {false, false}, glm::vec3(1), &holder);
        auto& stand = scene().createObject("stand");
        stand.addComponent<engine::Rigidbody>();
        auto& plain = scene().createObject("plain");
        auto& probe = make("probe", {0.5f, 0, 0}, {true, false});
        Rig rig{scene(), holder, part, stand, plain};
        c.prepare(rig);
        frames(1);
        EXPECT_EQ(eng().physics().contactCount(), c.before ? 1u : 0u);
        c.change(rig);
        frames(1);
        EXPECT_EQ(eng().physics().contactCount(), c.before ? 0u : 1u);
        EXPECT_EQ(enters(probe), 1u);
        for (auto* o : {&holder, &stand, &plain, &probe}) scene().destroy(*o);
        frames(1);
    }
}

TEST_F(PhysicsTest, APlaceBeyondTheShortenedListIsNotTestedAgain) {
    // The live list is shortened from eight colliders to seven in a way that leaves its old last
    // entry, a wall that touches the player, where it was: switched off, another one off, then
    // switched on again, the wall joins at a new place and touches the player anew. That is one
    // contact, begun once, whatever the pass kept at the wall's old place.
    auto& player = make("player", {0, 0, 0});
    std::vector<engine::SceneObject*> walls;
    for (int i = 1; i <= 6; ++i)
        walls.push_back(&make("far", {10.0f * static_cast<float>(i), 20, 0}, {false, true}));
    auto& wall = make("wall", {0.5f, 0, 0}, {false, true});
    frames(1);
    ASSERT_EQ(enters(player), 1u);
    auto* box = wall.getComponent<engine::BoxCollider>();
    box->setEnabled(false);
    walls[0]->getComponent<engine::BoxCollider>()->setEnabled(false);
    box->setEnabled(true);
    frames(1);
    EXPECT_EQ(enters(player), 2u);
    EXPECT_EQ(enters(wall), 2u);
    EXPECT_EQ(eng().physics().contactCount(), 1u);
    frames(1);
    EXPECT_EQ(enters(player), 2u);
}

namespace {
using IdPair = std::pair<engine::ObjectId, engine::ObjectId>;
bool pairBefore(const IdPair& p, const IdPair& q) {
    return p.first != q.first ? idBefore(p.first, q.first) : idBefore(p.second, q.second);
}
}  // namespace

TEST_F(PhysicsTest, ContactsFollowABruteForceFrameByFrameThroughEveryKindOfChange) {
    // A crowd walks through itself for many frames, crossing each other's places in every order,
    // while colliders are resized, turned, switched off, switched off and on again at the same spot,
    // made triggers or solid, destroyed and made anew, so the live list's order and the places the
    // pass keeps boxes at change all the time. Each frame the contacts that begin must be exactly
    // the overlapping pairs that did not hold at the last pass (or whose collider was switched off
    // and on since), in collider id order, each told to both colliders, the lower id first.
    constexpr std::size_t few = engine::Physics::kFewTriggers;
    for (const std::size_t triggers : {std::size_t{3}, few + 24}) {
        SCOPED_TRACE(testing::Message() << triggers << " triggers");
        std::mt19937 rng(static_cast<unsigned>(11 + triggers));
        std::uniform_real_distribution<float> pos(-12, 12), size(0.3f, 2.5f), turn(0, 360), coin(0, 1),
            walk(-0.4f, 0.4f);
        std::vector<IdPair> log;
        struct Walker {
            engine::SceneObject* object;
            glm::vec3 at, step;
        };
        std::vector<Walker> crowd;
        auto add = [&](bool trigger) {
            const glm::vec3 at(pos(rng), pos(rng), 0);
            auto& o = make("walker", at, {trigger, coin(rng) < 0.8f}, glm::vec3(size(rng), size(rng), 1));
            if (coin(rng) < 0.3f) o.setLocalEulerAngles({0, 0, turn(rng)});
            o.addComponent<ContactLog>().log = &log;
            crowd.push_back({&o, at, glm::vec3(walk(rng), walk(rng), 0)});
        };
        for (std::size_t i = 0; i < 70; ++i) add(i < triggers);
        std::vector<IdPair> held;  // sorted
        std::size_t begun = 0;
        for (int frame = 0; frame < 60; ++frame) {
            std::vector<engine::ObjectId> restarted;
            for (Walker& w : crowd) {
                auto* box = w.object->getComponent<engine::BoxCollider>();
                const float r = coin(rng);
                if (r < 0.03f) {
                    box->setEnabled(!box->enabled());
                } else if (r < 0.05f && box->enabled()) {
                    box->setEnabled(false);
                    box->setEnabled(true);
                    restarted.push_back(box->objectId());
                } else if (r < 0.09f) {
                    box->setSize(glm::vec3(size(rng), size(rng), 1));
                } else if (r < 0.11f) {
                    w.object->setLocalEulerAngles({0, 0, turn(rng)});
                } else if (r < 0.12f) {
                    box->setTrigger(!box->isTrigger());
                } else if (r < 0.13f) {
                    box->setCenter({walk(rng), walk(rng), 0});
                }
                w.at += w.step;
                for (int axis = 0; axis < 2; ++axis)
                    if (std::abs(w.at[axis]) > 12) w.step[axis] = -w.step[axis];
                w.object->setLocalPosition(w.at);
            }
            if (frame % 7 == 3) {
                const std::size_t gone = static_cast<std::size_t>(frame) % crowd.size();
                scene().destroy(*crowd[gone].object);
                crowd.erase(crowd.begin() + static_cast<std::ptrdiff_t>(gone));
            }
            if (frame % 5 == 1) add(coin(rng) < 0.2f);
            log.clear();
            frames(1);

            std::vector<IdPair> now;
            for (const Walker& x : crowd)
                for (const Walker& y : crowd) {
                    auto* a = x.object->getComponent<engine::BoxCollider>();
                    auto* b = y.object->getComponent<engine::BoxCollider>();
                    if (!a->enabled() || !b->enabled() || !idBefore(a->objectId(), b->objectId())) continue;
                    const bool rule = (a->isTrigger() || b->isTrigger()) &&
                                      (a->attachedRigidbody() || b->attachedRigidbody());
                    if (rule && engine::boxesOverlap(a->worldBox(), b->worldBox()))
                        now.emplace_back(a->objectId(), b->objectId());
                }
            std::sort(now.begin(), now.end(), pairBefore);
            std::vector<IdPair> expected;
            for (const IdPair& p : now) {
                const bool again = std::count(restarted.begin(), restarted.end(), p.first) ||
                                   std::count(restarted.begin(), restarted.end(), p.second);
                if (!again && std::binary_search(held.begin(), held.end(), p, pairBefore)) continue;
                expected.push_back(p);
                expected.emplace_back(p.second, p.first);
            }
            ASSERT_TRUE(log == expected)
                << "frame " << frame << ": " << log.size() << " told, " << expected.size() << " expected";
            EXPECT_EQ(eng().physics().contactCount(), now.size()) << "frame " << frame;
            begun += expected.size() / 2;
            held = now;
        }
        // The walk makes and ends plenty of contacts.
        EXPECT_GT(begun, 50u);
        for (const Walker& w : crowd) scene().destroy(*w.object);
        frames(1);
    }
}

namespace {
// The separating-axis test written out one axis at a time, in the order of operations the engine's
// keeps lane by lane (which takes four axes at once): the two must agree on every pair, also where
// the boxes just touch and the tolerance decides.
float radiusAlong(const engine::WorldBox& b, const glm::vec3& axis) {
    return std::abs(glm::dot(b.halfAxes[0], axis)) + std::abs(glm::dot(b.halfAxes[1], axis)) +
           std::abs(glm::dot(b.halfAxes[2], axis));
}
bool overlapOneAxisAtATime(const engine::WorldBox& a, const engine::WorldBox& b) {
    const glm::vec3 d = b.center - a.center;
    float scale = 0;
    for (const engine::WorldBox* box : {&a, &b})
        for (const glm::vec3& e : box->halfAxes) scale = std::max(scale, glm::dot(e, e));
    const float eps = 1e-10f * scale * scale + 1e-30f;
    auto apart = [&](const glm::vec3& axis, float reachA, float reachB) {
        const float lengthSq = glm::dot(axis, axis);
        if (!(lengthSq > eps)) return false;
        const float slack = 1e-5f * std::sqrt(lengthSq * scale);
        return std::abs(glm::dot(d, axis)) > reachA + reachB + slack;
    };
    for (const engine::WorldBox* box : {&a, &b}) {
        const glm::vec3* e = box->halfAxes;
        for (int i = 0; i < 3; ++i)
            for (const glm::vec3& axis : {e[i], glm::cross(e[(i + 1) % 3], e[(i + 2) % 3])})
                if (apart(axis, radiusAlong(a, axis), radiusAlong(b, axis))) return false;
    }
    for (const glm::vec3& ea : a.halfAxes)
        for (const glm::vec3& eb : b.halfAxes) {
            const glm::vec3 axis = glm::cross(ea, eb);
            if (apart(axis, radiusAlong(a, axis), radiusAlong(b, axis))) return false;
        }
    return true;
}
}  // namespace

TEST(BoxOverlap, FourAxesAtATimeAgreeWithOneAtATimeEvenWhereBoxesJustTouch) {
    // Turned, sheared, thin and flat boxes of every size; a third far apart or deep, the rest put
    // along one of the axes at the very distance where the tolerance ends, give or take a few units
    // in the last place, so that rounding decides.
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> unit(-1, 1), coin(0, 1);
    auto randomBox = [&](float size) { return randomWorldBox(rng, size, 0.7f, 0.2f); };
    int overlapping = 0, apart = 0;
    for (int n = 0; n < 30000; ++n) {
        const float size = std::pow(10.0f, 4 * unit(rng));
        engine::WorldBox a = randomBox(size), b = randomBox(size * (0.3f + 2 * coin(rng)));
        a.center = glm::vec3(unit(rng), unit(rng), unit(rng)) * size * 10.0f;
        if (n % 3 == 0) {
            b.center = a.center + glm::vec3(unit(rng), unit(rng), unit(rng)) * size * 3.0f;
        } else {
            // Along one of a's or b's edges, or an edge pair's cross product, at the touching distance.
            const engine::WorldBox& from = coin(rng) < 0.5f ? a : b;
            glm::vec3 axis = from.halfAxes[n % 3];
            if (coin(rng) < 0.4f) axis = glm::cross(a.halfAxes[n % 3], b.halfAxes[(n / 3) % 3]);
            if (glm::dot(axis, axis) < 1e-20f * size * size) continue;
            axis = glm::normalize(axis);
            // Where the tolerance ends: the reaches plus a hundred-thousandth of the largest half-edge.
            float scale = 0;
            for (const engine::WorldBox* box : {&a, &b})
                for (const glm::vec3& e : box->halfAxes) scale = std::max(scale, glm::dot(e, e));
            const float edge = radiusAlong(a, axis) + radiusAlong(b, axis) + 1e-5f * std::sqrt(scale);
            const float ulps = static_cast<float>(static_cast<int>(n % 41) - 20);
            b.center = a.center + axis * (edge * (1.0f + ulps * 6e-8f));
        }
        const bool lanes = engine::boxesOverlap(a, b);
        ASSERT_EQ(lanes, overlapOneAxisAtATime(a, b)) << "pair " << n;
        ASSERT_EQ(engine::boxesOverlap(b, a), lanes) << "pair " << n << " the other way round";
        (lanes ? overlapping : apart)++;
    }
    EXPECT_GT(overlapping, 3000);
    EXPECT_GT(apart, 3000);
}
