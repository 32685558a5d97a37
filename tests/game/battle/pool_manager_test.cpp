#include "game/battle/PoolManager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

std::shared_ptr<const engine::Template> makeTemplate(const std::string& name) {
    return engine::Template::parse(R"({"name": ")" + name + R"(", "children": [{"name": "part"}]})",
                                   name + ".json", nullptr);
}

TEST(PoolManager, ReusesByNameAndNeverHoldsAnObjectTwice) {
    HarnessOptions o;
    o.loadStartScene = false;
    GameHarness h(o);
    auto* pool = PoolManager::Instance();
    auto crab = makeTemplate("Crab");
    ASSERT_TRUE(crab);

    // A name never seen: an empty list and a new instance named exactly like the template.
    EXPECT_FALSE(pool->knows("Crab"));
    engine::SceneObject* a = pool->GetObj(*crab);
    EXPECT_TRUE(pool->knows("Crab"));
    EXPECT_EQ(a->name(), "Crab");
    EXPECT_TRUE(a->activeSelf());
    // In use, a second take is another object.
    engine::SceneObject* b = pool->GetObj(*crab);
    EXPECT_NE(a, b);

    // Back in the pool: inactive under the pool root, world placement kept; handed back once only.
    engine::SceneObject& holder = h.scene().createObject("holder");
    holder.setPosition({3, 4, 5});
    a->setParent(&holder, false);
    pool->PutObj(*a);
    pool->PutObj(*a);
    EXPECT_EQ(pool->waiting("Crab"), 1u);
    EXPECT_TRUE(h.logged("already in the pool"));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent()->name(), "PoolManager");
    EXPECT_EQ(a->position(), glm::vec3(3, 4, 5));
    EXPECT_EQ(pool->GetObj(*crab), a);
    EXPECT_TRUE(a->activeSelf());

    // Oldest first; a renamed object goes back under its new name.
    pool->PutObj(*b);
    pool->PutObj(*a);
    EXPECT_EQ(pool->GetObj(*crab), b);
    b->setName("Lobster");
    pool->PutObj(*b);
    EXPECT_EQ(pool->waiting("Lobster"), 1u);
    EXPECT_EQ(pool->waiting("Crab"), 1u);

    // A waiting object destroyed meanwhile is replaced by a new instance.
    h.scene().destroy(*a);
    h.frames(1);
    engine::SceneObject* c = pool->GetObj(*crab);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Crab");
    EXPECT_EQ(c->childCount(), 1u);

    pool->Clear("Lobster");
    EXPECT_EQ(pool->waiting("Lobster"), 0u);
    EXPECT_TRUE(pool->knows("Lobster"));
    pool->Clear();
    EXPECT_FALSE(pool->knows("Crab"));
}

// Spares wait apart: a take gets one only where it would otherwise build a new instance, so what
// was handed back still comes out first and in the same order.
TEST(PoolManager, SparesComeOutOnlyWhenNobodyWaits) {
    HarnessOptions o;
    o.loadStartScene = false;
    GameHarness h(o);
    auto* pool = PoolManager::Instance();
    auto crab = makeTemplate("Crab");
    ASSERT_TRUE(crab);
    EXPECT_EQ(pool->Reserve(*crab, 2), 2u);
    engine::SceneObject* first = nullptr;
    EXPECT_EQ(pool->ReserveSpares(*crab, 5, 2, &first), 2u);  // at most two in this call
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->parent()->name(), "PoolManager");
    engine::SceneObject* const spare = first;
    EXPECT_EQ(pool->ReserveSpares(*crab, 5), 1u);
    EXPECT_EQ(pool->ReserveSpares(*crab, 5, SIZE_MAX, &first), 0u);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(pool->made("Crab"), 5u);
    EXPECT_EQ(pool->waiting("Crab"), 5u);
    pool->PutObj(*spare);  // a spare is waiting already
    EXPECT_TRUE(h.logged("already in the pool"));
    EXPECT_EQ(pool->waiting("Crab"), 5u);

    engine::SceneObject* a = pool->GetObj(*crab);
    engine::SceneObject* b = pool->GetObj(*crab);
    pool->PutObj(*b);
    EXPECT_EQ(pool->GetObj(*crab), b);  // handed back: before any spare
    std::set<engine::SceneObject*> spares;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* s = pool->GetObj(*crab);
        EXPECT_TRUE(s->activeSelf());
        EXPECT_NE(s, a);
        EXPECT_NE(s, b);
        spares.insert(s);
    }
    EXPECT_EQ(spares.size(), 3u);
    EXPECT_EQ(pool->made("Crab"), 5u);  // nothing built
    EXPECT_EQ(pool->waiting("Crab"), 0u);
    engine::SceneObject* built = pool->GetObj(*crab);  // none left: a new one
    EXPECT_EQ(spares.count(built), 0u);
    EXPECT_EQ(pool->made("Crab"), 6u);

    // Clearing a name destroys its spares with the rest.
    pool->PutObj(*a);
    EXPECT_EQ(pool->ReserveSpares(*crab, 8), 2u);
    EXPECT_EQ(pool->waiting("Crab"), 3u);
    pool->Clear("Crab");
    EXPECT_EQ(pool->waiting("Crab"), 0u);
    h.frames(1);
    EXPECT_EQ(pool->GetObj(*crab)->name(), "Crab");
    EXPECT_EQ(pool->made("Crab"), 1u);
}

}  // namespace
}  // namespace fenroot::test
