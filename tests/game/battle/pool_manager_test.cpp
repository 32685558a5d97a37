#include "game/battle/PoolManager.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fenroot::test
