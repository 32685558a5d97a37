#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/epsilon.hpp>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "harness/engine_fixture.h"

using engine::Ref;
using engine::SceneObject;

namespace {
class SceneTest : public fenroot::test::EngineFixture {};

struct Recorder : engine::Component {
    std::vector<std::string>* out = nullptr;
    std::string id;
    void say(const char* what) {
        if (out) out->push_back(id + ":" + what);
    }
    void onCreate() override { say("create"); }
    void onEnable() override { say("enable"); }
    void onStart() override { say("start"); }
    void update() override { say("update"); }
    void lateUpdate() override { say("late"); }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
};

struct Marker : engine::Component {};

// Kinds for the lookups by base type: an interface that is not a component (its part lies away from
// the component's start in the types that take it second), a base with many kinds under it, and a
// kind that takes the interface first.
struct Tinted {
    virtual ~Tinted() = default;
    int tint = 0;
};
struct Shape : engine::Component {};
template <int N>
struct ShapeKind : Shape {
    double size = N;
};
struct TintedShape : Shape, Tinted {};
struct TintedFirst : Tinted, engine::Component {};

bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// The local values of an object and of every object above it, the root first.
struct Locals {
    glm::vec3 position, euler, scale;
};
std::vector<Locals> chainOf(const SceneObject& o) {
    std::vector<Locals> chain;
    for (const SceneObject* p = &o; p; p = p->parent())
        chain.insert(chain.begin(), {p->localPosition(), p->localEulerAngles(), p->localScale()});
    return chain;
}
// The world matrix a chain built at once from those values gets (built, read, and thrown away).
glm::mat4 builtAtOnce(engine::Scene& scene, const std::vector<Locals>& chain) {
    SceneObject* top = nullptr;
    SceneObject* parent = nullptr;
    for (const Locals& l : chain) {
        SceneObject& copy = scene.createObject("copy", parent);
        copy.setLocalPosition(l.position);
        copy.setLocalEulerAngles(l.euler);
        copy.setLocalScale(l.scale);
        if (!top) top = &copy;
        parent = &copy;
    }
    const glm::mat4 world = parent->worldMatrix();
    scene.destroy(*top);
    return world;
}

// Small, fixed-seed draws for the step-by-step tests: the same steps on every run and library.
struct Draws {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::size_t below(std::size_t n) { return next() % n; }
    float in(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 10000) / 10000.0f; }
    glm::vec3 vec(float lo, float hi) { return {in(lo, hi), in(lo, hi), in(lo, hi)}; }
};
}  // namespace

TEST_F(SceneTest, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesRefs) {
    auto& parent = scene().createObject("monster");
    auto& child = scene().createObject("shadowPre", &parent);
    auto& marker = child.addComponent<Marker>();
    Ref<SceneObject> parentRef = &parent, childRef = &child;
    Ref<Marker> markerRef = &marker;

    scene().destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_EQ(parent.find("shadowPre"), &child);
    frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "the subtree goes with it";
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(scene().findPath("monster"), nullptr);
}

TEST_F(SceneTest, LifecycleOrderAndHierarchicalActivation) {
    std::vector<std::string> out;
    auto& root = scene().createObject("root");
    auto& child = scene().createObject("child", &root);
    auto& r = child.addComponent<Recorder>();
    r.id = "c";
    r.out = &out;
    out.clear();  // onCreate/onEnable ran before `out` was set
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"c:start", "c:update", "c:late"}));
    out.clear();
    root.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"c:disable"}));
    out.clear();
    root.setActive(true);
    scene().destroy(root);
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"c:enable", "c:update", "c:late", "c:disable", "c:destroy"}));
}

TEST_F(SceneTest, ComponentsAddedDuringUpdateStartNextFrame) {
    std::vector<std::string> out;
    struct Spawner : engine::Component {
        std::vector<std::string>* out;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            auto& r = object().addComponent<Recorder>();
            r.id = "new";
            r.out = out;
        }
    };
    auto& o = scene().createObject("o");
    o.addComponent<Spawner>().out = &out;
    frames(1);
    EXPECT_TRUE(out.empty());
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"new:start", "new:update", "new:late"}));
}

// The passes stop visiting a component whose type has no update of its own; that must not cost it
// its onStart when it first becomes live later (a pooled object), nor shift the others' order.
TEST_F(SceneTest, ComponentsWithoutUpdateStillStartWhenTheyFirstBecomeLive) {
    std::vector<std::string> out;
    struct StartOnly : engine::Component {
        std::vector<std::string>* out = nullptr;
        void onStart() override { out->push_back("plain:start"); }
    };
    struct LateOnly : engine::Component {
        std::vector<std::string>* out = nullptr;
        void lateUpdate() override { out->push_back("lateonly:late"); }
    };
    auto& first = scene().createObject("first");
    auto& a = first.addComponent<Recorder>();
    a.id = "a";
    a.out = &out;
    first.addComponent<StartOnly>().out = &out;
    auto& pooled = scene().createObject("pooled");
    pooled.setActive(false);
    pooled.addComponent<StartOnly>().out = &out;
    pooled.addComponent<LateOnly>().out = &out;
    auto& b = scene().createObject("last").addComponent<Recorder>();
    b.id = "b";
    b.out = &out;
    out.clear();
    frames(3);
    EXPECT_EQ(out, (std::vector<std::string>{"a:start", "a:update", "plain:start", "b:start", "b:update",
                                             "a:late", "b:late", "a:update", "b:update", "a:late", "b:late",
                                             "a:update", "b:update", "a:late", "b:late"}));
    out.clear();
    pooled.setActive(true);
    frames(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a:update", "plain:start", "b:update", "a:late", "lateonly:late",
                                             "b:late", "a:update", "b:update", "a:late", "lateonly:late",
                                             "b:late"}));
}

TEST_F(SceneTest, LookupsByTagPathAndComponent) {
    auto& canvas = scene().createObject("Canvas");
    canvas.setTag("Canvas");
    auto& top = scene().createObject("topUI", &canvas);
    auto& rank = scene().createObject("rank", &top);
    rank.addComponent<Marker>();
    auto& hidden = scene().createObject("hidden", &canvas);
    hidden.setTag("Enemy");
    hidden.setActive(false);

    EXPECT_EQ(scene().findWithTag("Canvas"), &canvas);
    EXPECT_EQ(scene().findWithTag("Enemy"), nullptr) << "inactive objects are not found by tag";
    EXPECT_EQ(canvas.find("topUI/rank"), &rank);
    EXPECT_EQ(scene().findPath("Canvas/topUI/rank"), &rank);
    EXPECT_EQ(canvas.find("topUI/missing"), nullptr);
    EXPECT_EQ(canvas.getComponentInChildren<Marker>(), rank.getComponent<Marker>());
    EXPECT_EQ(rank.getComponentInParent<Marker>(), rank.getComponent<Marker>());
    top.setActive(false);
    EXPECT_EQ(canvas.getComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(canvas.getComponentInChildren<Marker>(true), nullptr);
}

// Lookups remember their answers per component type; whatever the order of the questions and however
// many types meet in one table (more than it holds, too), each must be what dynamic_cast says, and
// point at the right part.
TEST_F(SceneTest, LookupsByBaseTypeAndInterfaceFindTheRightPart) {
    auto& holder = scene().createObject("holder");
    std::vector<engine::Component*> all;
    auto add = [&](engine::Component& c) { all.push_back(&c); };
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (add(holder.addComponent<ShapeKind<N>>()), ...);
    }
    (std::make_integer_sequence<int, 140>{});
    auto& tintedShape = holder.addComponent<TintedShape>();
    tintedShape.tint = 5;
    add(tintedShape);
    auto& tintedFirst = holder.addComponent<TintedFirst>();
    tintedFirst.tint = 9;
    add(tintedFirst);
    add(holder.addComponent<Marker>());

    // Twice over, and in both directions: the second round reads remembered answers, some of them
    // left by other types in the same slot.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < all.size(); ++k) {
            engine::Component* c = all[round == 0 ? k : all.size() - 1 - k];
            EXPECT_EQ(engine::componentCast<Shape>(c), dynamic_cast<Shape*>(c))
                << "round " << round << ", " << k;
            EXPECT_EQ(engine::componentCast<Tinted>(c), dynamic_cast<Tinted*>(c))
                << "round " << round << ", " << k;
            EXPECT_EQ(engine::componentCast<Marker>(c), dynamic_cast<Marker*>(c))
                << "round " << round << ", " << k;
            EXPECT_EQ(engine::componentCast<ShapeKind<3>>(c), dynamic_cast<ShapeKind<3>*>(c))
                << "round " << round << ", " << k;
        }
    }
    const engine::Component* constFirst = all.front();
    EXPECT_EQ(engine::componentCast<Shape>(constFirst), static_cast<const Shape*>(all.front()));

    // The first Tinted on the object is the one whose part was found, its own fields read through it.
    Tinted* tinted = holder.getComponent<Tinted>();
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->tint, 5);
    EXPECT_EQ(holder.getComponent<TintedFirst>()->tint, 9);
    EXPECT_EQ(holder.getComponent<ShapeKind<7>>()->size, 7.0);
    std::vector<Shape*> shapes;
    holder.getComponentsInChildren<Shape>(shapes);
    EXPECT_EQ(shapes.size(), 141u) << "every kind of shape and the tinted one";
    std::vector<Tinted*> tints;
    holder.getComponentsInChildren<Tinted>(tints);
    ASSERT_EQ(tints.size(), 2u);
    EXPECT_EQ(tints[0]->tint + tints[1]->tint, 14);
}

// One walk gathering several kinds gives each list what its own walk gives: the same parts in the
// same order, inactive branches only when asked for, parts being destroyed never.
TEST_F(SceneTest, OneWalkGathersSeveralKindsAsTheirOwnWalksWould) {
    auto& root = scene().createObject("root");
    auto& a = scene().createObject("a", &root);
    auto& hidden = scene().createObject("hidden", &root);
    auto& deep = scene().createObject("deep", &a);
    root.addComponent<Marker>();
    a.addComponent<TintedShape>();
    a.addComponent<ShapeKind<1>>();
    hidden.addComponent<ShapeKind<2>>();
    hidden.addComponent<Marker>();
    deep.addComponent<TintedFirst>();
    auto& going = deep.addComponent<ShapeKind<3>>();
    deep.addComponent<Marker>();
    hidden.setActive(false);
    scene().destroy(going);

    for (const bool includeInactive : {false, true}) {
        std::vector<Shape*> shapes, shapesAlone;
        std::vector<Tinted*> tints, tintsAlone;
        std::vector<Marker*> markers, markersAlone;
        root.collectComponentsInChildren(includeInactive, shapes, tints, markers);
        root.getComponentsInChildren(shapesAlone, includeInactive);
        root.getComponentsInChildren(tintsAlone, includeInactive);
        root.getComponentsInChildren(markersAlone, includeInactive);
        EXPECT_EQ(shapes, shapesAlone) << includeInactive;
        EXPECT_EQ(tints, tintsAlone) << includeInactive;
        EXPECT_EQ(markers, markersAlone) << includeInactive;
        EXPECT_EQ(shapes.size(), includeInactive ? 3u : 2u) << "the destroyed shape is left out";
        EXPECT_EQ(markers.size(), includeInactive ? 3u : 2u);
        EXPECT_EQ(tints.size(), 2u);
    }
}

TEST_F(SceneTest, WorldTransformsAndReparentingKeepOrDropPlacement) {
    auto& a = scene().createObject("a");
    a.setLocalPosition({10, 0, 0});
    a.setLocalScale(glm::vec3(2));
    a.setLocalEulerAngles({0, 90, 0});
    auto& b = scene().createObject("b", &a);
    b.setLocalPosition({0, 0, 1});
    // (0,0,1) scaled by 2 and turned 90 degrees about y points along +x.
    EXPECT_TRUE(near(b.position(), {12, 0, 0}));
    EXPECT_TRUE(near(b.lossyScale(), glm::vec3(2)));

    auto& c = scene().createObject("c");
    b.setParent(&c, true);
    EXPECT_TRUE(near(b.position(), {12, 0, 0}));
    EXPECT_TRUE(near(b.localScale(), glm::vec3(2)));
    EXPECT_NEAR(b.localEulerAngles().y, 90.0f, 1e-3f);

    b.setParent(&a, false);
    EXPECT_TRUE(near(b.localPosition(), {12, 0, 0})) << "local values kept, world placement not";

    a.setLocalPosition({0, 0, 0});
    EXPECT_TRUE(near(a.find("b")->position(), b.position()));
}

TEST_F(SceneTest, SiblingIndexOrdersChildren) {
    auto& p = scene().createObject("p");
    auto& x = scene().createObject("x", &p);
    scene().createObject("y", &p);
    auto& z = scene().createObject("z", &p);
    z.setSiblingIndex(0);
    EXPECT_EQ(&p.child(0), &z);
    x.setSiblingIndex(100);  // past the end: last
    EXPECT_EQ(&p.child(2), &x);
    EXPECT_EQ(x.siblingIndex(), 2u);
}

// A pool hands out its oldest object and takes objects back at the end, others are put in front or
// destroyed: every child still knows its place among its siblings.
TEST_F(SceneTest, SiblingIndicesHoldWhileAPoolTakesAndGivesBack) {
    auto& pool = scene().createObject("pool");
    auto& field = scene().createObject("field");
    for (int i = 0; i < 30; ++i) scene().createObject("o" + std::to_string(i), &pool);
    Draws draw{7};
    for (int step = 0; step < 300; ++step) {
        const std::size_t op = draw.below(10);
        if (op < 4 && pool.childCount() > 0) {
            pool.child(0).setParent(&field, false);  // the oldest goes out
        } else if (op < 7 && field.childCount() > 0) {
            field.child(draw.below(field.childCount())).setParent(&pool, true);  // one comes back
        } else if (op < 9 && pool.childCount() > 1) {
            pool.child(draw.below(pool.childCount())).setSiblingIndex(draw.below(pool.childCount()));
        } else if (pool.childCount() > 0) {
            scene().destroy(pool.child(draw.below(pool.childCount())));
            frames(1);
        }
        for (SceneObject* list : {&pool, &field})
            for (std::size_t i = 0; i < list->childCount(); ++i)
                ASSERT_EQ(list->child(i).siblingIndex(), i) << "step " << step << ", " << list->name();
    }
}

// Objects leave a pool at its front (its oldest) and at random, come back at its end, are put in
// front, destroyed and made: every walk over the children (in order, by index, by tag, the
// destruction's callbacks) and every sibling index give the order of a plain list that had every
// object taken out of it and put in at once, read often or seldom.
TEST_F(SceneTest, ChildrenKeepTheirOrderWhileObjectsComeAndGo) {
    for (const std::size_t readEvery : {std::size_t{1}, std::size_t{7}, std::size_t{40}}) {
        SCOPED_TRACE("read every " + std::to_string(readEvery) + " steps");
        std::vector<std::string> destroyed;
        auto& pool = scene().createObject("pool");
        auto& field = scene().createObject("field");
        std::vector<SceneObject*> inPool, onField;  // the plain lists
        int made = 0;
        auto make = [&](SceneObject& parent, std::vector<SceneObject*>& list) {
            const std::string name = "o" + std::to_string(made++);
            SceneObject& o = scene().createObject(name, &parent);
            o.setTag("Part");
            auto& r = o.addComponent<Recorder>();
            r.id = name;
            r.out = &destroyed;
            list.push_back(&o);
        };
        auto move = [](std::vector<SceneObject*>& from, std::size_t i, SceneObject& to,
                       std::vector<SceneObject*>& toList, bool keepWorld) {
            SceneObject* o = from[i];
            from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
            o->setParent(&to, keepWorld);
            toList.push_back(o);
        };
        for (int i = 0; i < 60; ++i) make(pool, inPool);
        auto compare = [&](int step) {
            // The walks first: reading by index closes up what the walks step over.
            std::vector<SceneObject*> tagged, both = inPool;
            both.insert(both.end(), onField.begin(), onField.end());
            scene().findAllWithTag("Part", tagged);
            ASSERT_EQ(tagged, both) << "by tag, step " << step;
            for (auto [parent, list] : {std::pair{&pool, &inPool}, std::pair{&field, &onField}}) {
                std::vector<SceneObject*> walked;
                for (SceneObject* o : parent->children()) walked.push_back(o);
                ASSERT_EQ(walked, *list) << "walked, step " << step << ", " << parent->name();
            }
            for (auto [parent, list] : {std::pair{&pool, &inPool}, std::pair{&field, &onField}}) {
                ASSERT_EQ(parent->childCount(), list->size());
                for (std::size_t i = 0; i < list->size(); ++i) {
                    ASSERT_EQ(&parent->child(i), (*list)[i]) << "by index, step " << step;
                    ASSERT_EQ((*list)[i]->siblingIndex(), i) << "step " << step;
                }
            }
        };
        Draws draw{23};
        for (int step = 0; step < 1500; ++step) {
            const std::size_t op = draw.below(20);
            if (op < 6 && !inPool.empty()) {
                move(inPool, 0, field, onField, false);  // the oldest goes out
            } else if (op < 8 && !inPool.empty()) {
                move(inPool, draw.below(inPool.size()), field, onField, false);
            } else if (op < 14 && !onField.empty()) {
                move(onField, draw.below(onField.size()), pool, inPool, true);  // one comes back
            } else if (op < 15 && !inPool.empty()) {
                const std::size_t from = draw.below(inPool.size());
                const std::size_t to = draw.below(inPool.size() + 2);  // past the end: last
                SceneObject* o = inPool[from];
                o->setSiblingIndex(to);
                inPool.erase(inPool.begin() + static_cast<std::ptrdiff_t>(from));
                inPool.insert(inPool.begin() + static_cast<std::ptrdiff_t>(std::min(to, inPool.size())), o);
            } else if (op < 17 && !inPool.empty()) {
                const std::size_t i = draw.below(inPool.size());
                scene().destroy(*inPool[i]);
                inPool.erase(inPool.begin() + static_cast<std::ptrdiff_t>(i));
                frames(1);
            } else {
                const bool toPool = draw.below(2) == 0;
                make(toPool ? pool : field, toPool ? inPool : onField);
            }
            if (step % readEvery == 0) compare(step);
            if (HasFatalFailure()) return;
        }
        compare(-1);
        // Destroying the pool tells its children in their order.
        std::vector<std::string> expected;
        for (SceneObject* o : inPool) expected.push_back(o->name() + ":destroy");
        destroyed.clear();
        scene().destroy(pool);
        frames(1);
        std::vector<std::string> seen;
        for (const std::string& line : destroyed)
            if (line.ends_with(":destroy")) seen.push_back(line);
        EXPECT_EQ(seen, expected);
        scene().destroy(field);
        frames(1);
    }
}

TEST_F(SceneTest, SwitchingOthersDuringThePassTakesEffectInTheSamePass) {
    // An earlier component's update turns one later component off and another on: the one turned
    // off gets no update, the one turned on starts and updates in this very pass.
    std::vector<std::string> out;
    struct Switcher : engine::Component {
        engine::Component* off = nullptr;
        SceneObject* on = nullptr;
        void update() override {
            if (off) off->setEnabled(false);
            if (on) on->setActive(true);
            off = nullptr;
            on = nullptr;
        }
    };
    auto& o = scene().createObject("o");
    auto& sw = o.addComponent<Switcher>();
    auto& a = o.addComponent<Recorder>();
    a.id = "a";
    a.out = &out;
    auto& sleeper = scene().createObject("sleeper");
    auto& b = sleeper.addComponent<Recorder>();
    b.id = "b";
    b.out = &out;
    sleeper.setActive(false);
    sw.off = &a;
    sw.on = &sleeper;
    out.clear();
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a:disable", "b:enable", "b:start", "b:update", "b:late"}));
}

TEST_F(SceneTest, PutAwayComponentsComeBackToTheirPlaceInCreationOrder) {
    // A pool puts objects away and takes them out again in any order: the passes still visit the
    // live ones in the order they were made, and one taken out during a pass behind the walk waits
    // for the next frame while one ahead of it updates at once.
    std::vector<std::string> out;
    struct Taker : engine::Component {
        std::vector<SceneObject*> wake;
        void update() override {
            for (SceneObject* o : wake) o->setActive(true);
            wake.clear();
        }
    };
    auto make = [&](const char* id) -> SceneObject& {
        auto& o = scene().createObject(id);
        auto& r = o.addComponent<Recorder>();
        r.id = id;
        r.out = &out;
        return o;
    };
    SceneObject& first = make("first");
    auto& taker = scene().createObject("taker").addComponent<Taker>();
    SceneObject& second = make("second");
    SceneObject& third = make("third");
    frames(1);
    for (SceneObject* o : {&third, &first, &second}) o->setActive(false);
    frames(1);
    taker.wake = {&third, &first, &second};
    out.clear();
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"third:enable", "first:enable", "second:enable", "second:update",
                                             "third:update", "first:late", "second:late", "third:late"}));
    out.clear();
    frames(1);
    EXPECT_EQ(out, (std::vector<std::string>{"first:update", "second:update", "third:update", "first:late",
                                             "second:late", "third:late"}));
}

TEST_F(SceneTest, WorldMatricesFollowChangesMadeAfterTheyWereRead) {
    auto& a = scene().createObject("a");
    auto& b = scene().createObject("b", &a);
    auto& c = scene().createObject("c", &b);
    c.setLocalPosition({0, 0, 1});
    EXPECT_TRUE(near(c.position(), {0, 0, 1}));

    a.setLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(b.position(), {0, 0, 0}));  // a and b read again, c not yet
    a.setLocalPosition({5, 0, 0});
    a.setLocalScale(glm::vec3(3));
    EXPECT_TRUE(near(c.position(), {8, 0, 0}));

    a.setLocalEulerAngles({0, 180, 0});
    a.setLocalEulerAngles({0, 270, 0});  // the last angles count, not a cached rotation
    EXPECT_TRUE(near(c.position(), {2, 0, 0}));
    b.setLocalEulerAngles({90, 0, 0});
    // c's (0,0,1) turned 90 degrees about x points along -y, then a scales by 3.
    EXPECT_TRUE(near(c.position(), {5, -3, 0}));
    const glm::mat4 expected = c.worldMatrix();
    b.setLocalEulerAngles({90, 0, 0});  // the same value again changes nothing
    EXPECT_EQ(c.worldMatrix(), expected);
}

// Matrices are brought up to date when read: an object moved under a parent whose matrix was
// computed as often as its old parent's must still follow the new one.
// A chain changed a step at a time, read in between or not, holds the matrices a chain built at once
// from the same local values gets: to the bit, whichever part of each matrix had to be worked out
// again (a move alone, a turn or a scale above it, a move above a turned part).
TEST_F(SceneTest, WorldMatricesChangedStepByStepMatchAChainBuiltAtOnce) {
    struct Step {
        int who;    // 0 the root, 1 its child, 2 the grandchild
        char what;  // 'p' position, 'r' rotation, 's' scale
        glm::vec3 value;
        int read;  // the object read after the step, -1 none
    };
    const Step steps[] = {
        {2, 'p', {0, 0, 1}, 2},     {0, 'p', {5, 0, 0}, 2},     {0, 'p', {6, 1, 0}, 1},
        {1, 'r', {0, 90, 0}, 2},    {0, 'p', {7, 1, 0}, 2},     {2, 'p', {1, 2, 3}, -1},
        {0, 's', {2, 2, 2}, 2},     {1, 'p', {0, 3, 0}, 2},     {0, 'r', {30, 0, 45}, 0},
        {2, 'p', {-1, 0, 2}, 2},    {1, 's', {1, 0.5f, 3}, -1}, {0, 'p', {8, 1, 0}, 2},
        {2, 'r', {10, 20, 30}, 1},  {0, 'p', {9, 1, 0}, 2},     {1, 'p', {0, 4, 0}, 2},
        {2, 's', {0.25f, 1, 1}, 2}, {0, 'p', {9, 2, 0}, -1},    {1, 'r', {0, 45, 0}, 2},
    };
    SceneObject* chain[3];
    chain[0] = &scene().createObject("root");
    chain[1] = &scene().createObject("child", chain[0]);
    chain[2] = &scene().createObject("grandchild", chain[1]);
    auto fresh = [&] {
        std::vector<SceneObject*> built;
        SceneObject* parent = nullptr;
        for (SceneObject* o : chain) {
            SceneObject& copy = scene().createObject("copy", parent);
            copy.setLocalPosition(o->localPosition());
            copy.setLocalEulerAngles(o->localEulerAngles());
            copy.setLocalScale(o->localScale());
            built.push_back(&copy);
            parent = &copy;
        }
        return built;
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        const Step& step = steps[k];
        SceneObject& o = *chain[step.who];
        if (step.what == 'p') o.setLocalPosition(step.value);
        if (step.what == 'r') o.setLocalEulerAngles(step.value);
        if (step.what == 's') o.setLocalScale(step.value);
        if (step.read >= 0) (void)chain[step.read]->worldMatrix();
        if (k % 3 != 2) continue;
        // Every third step, compare all three; the others leave what was read to the next steps.
        const std::vector<SceneObject*> copies = fresh();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chain[i]->worldMatrix(), copies[i]->worldMatrix()) << "step " << k << ", object " << i;
        scene().destroy(*copies[0]);
    }
}

TEST_F(SceneTest, ReparentedObjectsFollowTheirNewParentWhenRead) {
    auto& p1 = scene().createObject("p1");
    auto& p2 = scene().createObject("p2");
    p1.setLocalPosition({1, 0, 0});
    p2.setLocalPosition({0, 5, 0});
    auto& c = scene().createObject("c", &p1);
    EXPECT_TRUE(near(c.position(), {1, 0, 0}));
    EXPECT_TRUE(near(p2.position(), {0, 5, 0}));
    c.setParent(&p2, false);
    EXPECT_TRUE(near(c.position(), {0, 5, 0}));
    c.setParent(nullptr, false);
    EXPECT_TRUE(near(c.position(), {0, 0, 0}));
    c.setParent(&p1, true);
    EXPECT_TRUE(near(c.localPosition(), {-1, 0, 0}));
    EXPECT_TRUE(near(c.position(), {0, 0, 0}));
}

// Objects moved, turned, scaled, hung elsewhere and reordered at random, read in between or not,
// hold the matrices a chain built at once from the same local values gets, to the bit: a bushy
// forest, and a chain deeper than the matrices are brought up to date in one go.
TEST_F(SceneTest, WorldMatricesOfAForestChangedAtRandomMatchChainsBuiltAtOnce) {
    struct Shape {
        const char* name;
        int objects;
        bool chain;  // each object under the one before it (else under any earlier one, or a root)
    };
    for (const Shape shape : {Shape{"forest", 24, false}, Shape{"deep chain", 40, true}}) {
        SCOPED_TRACE(shape.name);
        Draws draw{11};
        std::vector<SceneObject*> objects;
        for (int i = 0; i < shape.objects; ++i) {
            SceneObject* parent = nullptr;
            if (i > 0 && shape.chain) parent = objects.back();
            if (i > 0 && !shape.chain && draw.below(5) != 0) parent = objects[draw.below(objects.size())];
            objects.push_back(&scene().createObject("o" + std::to_string(i), parent));
        }
        auto compare = [&](SceneObject& o, int step) {
            const glm::mat4 expected = builtAtOnce(scene(), chainOf(o));
            ASSERT_EQ(o.worldMatrix(), expected) << "step " << step << ", " << o.name();
        };
        for (int step = 0; step < 600; ++step) {
            SceneObject& o = *objects[draw.below(objects.size())];
            const std::size_t op = draw.below(20);
            if (op < 8)
                o.setLocalPosition(draw.vec(-10, 10));
            else if (op < 12)
                o.setLocalEulerAngles(draw.vec(0, 360));
            else if (op < 14)
                o.setLocalScale(draw.vec(0.25f, 3));
            else if (op < 16 && !shape.chain)
                o.setParent(draw.below(4) == 0 ? nullptr : objects[draw.below(objects.size())], op == 14);
            else if (op < 17)
                o.setSiblingIndex(0);
            if (draw.below(3) == 0) (void)objects[draw.below(objects.size())]->worldMatrix();
            if (draw.below(4) == 0) compare(*objects[draw.below(objects.size())], step);
            if (step % 100 == 99)
                for (SceneObject* each : objects) compare(*each, step);
        }
    }
}

// Components that move objects during the update pass and others that read the matrices of parts
// below them, before and after the move in the same pass and in the late pass: every read sees
// where things are at that moment.
TEST_F(SceneTest, WorldMatricesReadDuringThePassFollowMovesMadeEarlierInIt) {
    struct Reading {
        glm::mat4 world;
        std::vector<Locals> chain;
    };
    struct Reader : engine::Component {
        SceneObject* part = nullptr;
        std::vector<Reading>* out = nullptr;
        void read() { out->push_back({part->worldMatrix(), chainOf(*part)}); }
        void update() override { read(); }
        void lateUpdate() override { read(); }
    };
    struct Mover : engine::Component {
        int frame = 0;
        void update() override {
            ++frame;
            object().setLocalPosition({0.5f * frame, 1, -2.0f * frame});
            if (frame % 2 == 0) object().setLocalEulerAngles({0, 30.0f * frame, 10});
        }
    };
    auto& root = scene().createObject("root");
    auto& monster = scene().createObject("monster", &root);
    auto& model = scene().createObject("model", &monster);
    auto& box = scene().createObject("box", &model);
    model.setLocalEulerAngles({0, 135, 0});
    model.setLocalScale(glm::vec3(0.75f));
    box.setLocalPosition({0, 0.5f, 0});
    std::vector<Reading> readings;
    auto& before = scene().createObject("before").addComponent<Reader>();
    monster.addComponent<Mover>();
    root.addComponent<Mover>();
    auto& after = scene().createObject("after").addComponent<Reader>();
    before.part = after.part = &box;
    before.out = after.out = &readings;
    frames(6);
    // Each frame: before the moves, after them, and both again in the late pass.
    ASSERT_EQ(readings.size(), 6u * 4u);
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_EQ(readings[i].world, builtAtOnce(scene(), readings[i].chain)) << "reading " << i;
    for (std::size_t f = 0; f < 6; ++f)  // a read after the moves sees this frame's, not the last one's
        EXPECT_NE(readings[4 * f].world, readings[4 * f + 1].world) << "frame " << f;
}

// Placing an object at a world position works through the inverse of its parent's matrix: after the
// parent moved, turned or was scaled, under another parent, one made in a destroyed one's place, or
// one in another chain, the local position is the one the parent's matrix as it is now gives, to the
// bit; and so is what keeping the world placement under a new parent leaves.
TEST_F(SceneTest, WorldPlacementsFollowTheParentAsItIsNow) {
    auto& a = scene().createObject("a");
    auto& b = scene().createObject("b", &a);
    auto& other = scene().createObject("other");
    other.setLocalPosition({-4, 2, 1});
    other.setLocalEulerAngles({10, 0, 70});
    auto& o = scene().createObject("o", &b);
    SceneObject* parent = &b;
    struct Step {
        char what;  // 'p' a's position, 'r' b's turn, 's' a's scale, 'o' under `other`, 'n' under a new one
        glm::vec3 value;
    };
    const Step steps[] = {
        {'-', {}},           {'p', {5, 0, 0}},    {'-', {}},         {'r', {0, 90, 0}}, {'s', {2, 2, 2}},
        {'o', {}},           {'-', {}},           {'n', {}},         {'p', {1, 2, 3}},  {'n', {}},
        {'r', {30, 20, 10}}, {'s', {1, 0.5f, 3}}, {'p', {-2, 0, 7}},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k) {
        const Step& step = steps[k];
        if (step.what == 'p') a.setLocalPosition(step.value);
        if (step.what == 'r') b.setLocalEulerAngles(step.value);
        if (step.what == 's') a.setLocalScale(step.value);
        if (step.what == 'o') parent = &other;
        if (step.what == 'n') {
            if (parent != &b && parent != &other) {
                o.setParent(&b, false);
                scene().destroy(*parent);
            }
            frames(1);  // the old one freed: the new one may take its slot
            parent = &scene().createObject("new", &b);
            parent->setLocalPosition({0, 1, 0});
            parent->setLocalEulerAngles({0, 0, 45.0f * static_cast<float>(k)});
        }
        if (o.parent() != parent) o.setParent(parent, false);
        for (const glm::vec3 world : {glm::vec3(1, 2, 3), glm::vec3(-6, 0.5f, 4)}) {
            o.setPosition(world);
            const glm::vec3 expected(glm::inverse(parent->worldMatrix()) * glm::vec4(world, 1));
            ASSERT_EQ(o.localPosition(), expected) << "step " << k;
            ASSERT_TRUE(near(o.position(), world)) << "step " << k;
        }
        // Kept in place under the other chain and back: the local values come from the inverse of
        // the matrix the new parent has now.
        const glm::mat4 before = o.worldMatrix();
        SceneObject& there = parent == &other ? b : other;
        o.setParent(&there, true);
        const glm::mat4 local = glm::inverse(there.worldMatrix()) * before;
        ASSERT_EQ(o.localPosition(), glm::vec3(local[3])) << "step " << k;
        o.setParent(parent, true);
    }
}

// Keeping the world placement under a parent far out on the other side leaves a position beyond any
// float: the object's matrix is not finite then, not even its turn and scale. Moved back to a
// finite position, under that parent or as a root, it and what hangs under it hold the matrices of a
// chain built at once again.
TEST_F(SceneTest, AnObjectPushedBeyondFiniteNumbersRecoversWhenMovedBack) {
    auto& far = scene().createObject("far");
    far.setLocalPosition({3e38f, 0, 0});
    auto& o = scene().createObject("o");
    o.setLocalPosition({-3e38f, 1, 0});
    auto& part = scene().createObject("part", &o);
    part.setLocalPosition({0, 1, 2});
    (void)part.worldMatrix();
    o.setParent(&far, true);
    ASSERT_FALSE(std::isfinite(o.localPosition().x)) << "the premise: beyond any float";
    for (bool asRoot : {false, true}) {
        SCOPED_TRACE(asRoot ? "as a root" : "under the far parent");
        if (asRoot) {
            o.setLocalPosition({-std::numeric_limits<float>::infinity(), 1, 0});  // refused: stays finite
            o.setParent(&far, true);
            ASSERT_FALSE(std::isfinite(o.localPosition().x));
            o.setParent(nullptr, false);  // the local values stay
        }
        (void)part.worldMatrix();  // read while not finite, twice
        (void)o.worldMatrix();
        EXPECT_FALSE(std::isfinite(o.worldMatrix()[0][0])) << "the turn is lost too while it is out there";
        o.setLocalPosition({0.5f, 1, 0});
        EXPECT_EQ(o.worldMatrix(), builtAtOnce(scene(), chainOf(o)));
        EXPECT_EQ(part.worldMatrix(), builtAtOnce(scene(), chainOf(part)));
        if (!asRoot) {
            o.setParent(nullptr, false);
            o.setLocalPosition({-3e38f, 1, 0});
        }
    }
}

// The animation sets transforms from the lanes it samples: every value, the odd ones included, must
// leave an object (and what its part reads below it) as the plain setters leave its twin.
TEST_F(SceneTest, SettingFromLanesLeavesAnObjectAsThePlainSettersDo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec3 start{0, 0.09f, -5};
    const std::vector<glm::vec3> values{start,
                                        {0, 0.09f, -5},
                                        {-0.0f, 0.09f, -5},
                                        {0, 0.045f, -5},
                                        {0, 0.045f, 4.5f},
                                        {1, 0.045f, 4.5f},
                                        {nan, 0, 0},
                                        {0, nan, 0},
                                        {0, 0, nan},
                                        {inf, 0, 0},
                                        {0, -inf, 0},
                                        {0, 0, inf},
                                        {3e38f, -3e38f, 1},
                                        {0, 0, 0},
                                        {-0.0f, -0.0f, -0.0f},
                                        {1e-45f, 0, 0},
                                        {0, 0, 0}};
    enum class Set { Position, Euler, Scale };
    for (const Set which : {Set::Position, Set::Euler, Set::Scale}) {
        SCOPED_TRACE(static_cast<int>(which));
        SceneObject& plain = scene().createObject("plain");
        SceneObject& laned = scene().createObject("laned");
        SceneObject& plainPart = scene().createObject("part", &plain);
        SceneObject& lanedPart = scene().createObject("part", &laned);
        plainPart.setLocalPosition({0, 1, 2});
        lanedPart.setLocalPosition({0, 1, 2});
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(i);
            const glm::vec3 v = values[i];
            // The fourth lane holds a NaN: it must never be read.
            const engine::lanes::Lanes lanes = engine::lanes::of(glm::vec4(v, nan));
            switch (which) {
                case Set::Position:
                    plain.setLocalPosition(v);
                    laned.poseLocalPosition(lanes);
                    break;
                case Set::Euler:
                    plain.setLocalEulerAngles(v);
                    laned.poseLocalEulerAngles(lanes);
                    break;
                case Set::Scale:
                    plain.setLocalScale(v);
                    laned.poseLocalScale(lanes);
                    break;
            }
            const auto bits = [](const SceneObject& o) {
                std::array<std::uint32_t, 9> b{};
                std::memcpy(b.data(), &o.localPosition(), 12);
                std::memcpy(b.data() + 3, &o.localEulerAngles(), 12);
                std::memcpy(b.data() + 6, &o.localScale(), 12);
                return b;
            };
            EXPECT_EQ(bits(plain), bits(laned));
            // The matrices are worked out again exactly when the twin's are: the same count of
            // computations, and the same floats.
            const glm::mat4 a = plainPart.worldMatrix(), b = lanedPart.worldMatrix();
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
            EXPECT_EQ(plainPart.worldVersion(), lanedPart.worldVersion());
            EXPECT_EQ(plain.worldVersion(), laned.worldVersion());
        }
    }
}
