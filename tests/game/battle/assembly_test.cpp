// A monster's tree built from its ladder row, the health bar's easing, and the hit and death effects.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/world/collider.h"
#include "engine/world/particles.h"
#include "engine/world/rigidbody.h"
#include "game/battle/BattleManager.h"
#include "game/battle/EffectManager.h"
#include "game/battle/Monster.h"
#include "game/battle/PoolManager.h"
#include "game/battle/TriggerDetect.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

TEST(MonsterAssembly, RowOneBuildsItsTreeFromTheTable) {
    GameHarness h;
    auto* battle = BattleManager::Instance();
    Monster* m = battle->GetMonster(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->object().name(), "1");
    EXPECT_EQ(m->object().parent(), h.find("BattleRoot"));
    EXPECT_EQ(m->object().localPosition(), glm::vec3(0, 0, 10));
    EXPECT_EQ(m->Model()->name(), "Bat");
    EXPECT_FLOAT_EQ(m->Model()->localScale().x, 0.35f);
    EXPECT_EQ(m->Model()->localEulerAngles(), glm::vec3(0, 180, 0));
    ASSERT_NE(m->LvTxt(), nullptr);
    EXPECT_EQ(m->LvTxt()->text, "Level 1");
    EXPECT_NEAR(m->LvTxt()->object().localPosition().y, -0.24f, 1e-6f);
    engine::SceneObject* shadow = m->object().find("shadowPre");
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(shadow->localPosition().y, -0.04f, 1e-6f);
    EXPECT_FLOAT_EQ(shadow->localScale().x, 1.05f);
    EXPECT_FALSE(shadow->find("aperture")->activeSelf());
    Blood* bar = battle->LoadBlood(*m);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->object().localPosition(), glm::vec3(0, 0.8f, -5));

    // Prepared contact volume; a second monster of the row shares nothing with the first.
    auto* box = m->Model()->getComponentInChildren<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_TRUE(box->object().getComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_NE(box->object().getComponent<TriggerDetect>(), nullptr);
    Monster* twin = battle->GetMonster(1);
    EXPECT_NE(twin->Model(), m->Model());
    EXPECT_NE(twin->LvTxt(), m->LvTxt());
    EXPECT_EQ(battle->monsterList.size(), 2u);

    // Tagging reaches the model and the monster's own object.
    battle->SetTag(*m, "Enemy");
    EXPECT_TRUE(m->object().compareTag("Enemy"));
    EXPECT_TRUE(m->Model()->compareTag("Enemy"));

    // Recycled: model and label wait in the pool; back out, the model keeps its set-up.
    engine::SceneObject* model = m->Model();
    battle->RecycleMonster(*m);
    EXPECT_EQ(PoolManager::Instance()->waiting("Bat"), 1u);
    EXPECT_EQ(PoolManager::Instance()->waiting("LvTxt"), 1u);
    h.frames(1);
    Monster* again = battle->GetMonster(1);
    EXPECT_EQ(again->Model(), model);
    std::vector<TriggerDetect*> forwarders;
    model->getComponentsInChildren<TriggerDetect>(forwarders, true);
    EXPECT_EQ(forwarders.size(), 1u);
    std::vector<engine::Rigidbody*> bodies;
    model->getComponentsInChildren<engine::Rigidbody>(bodies, true);
    EXPECT_EQ(bodies.size(), 1u);
}

TEST(MonsterAssembly, EveryRowHasItsModelWithAFittedBox) {
    GameHarness h;
    auto* battle = BattleManager::Instance();
    for (const auto& [id, row] : MonsterDataInfo::GetInstance()->getDataList()) {
        engine::SceneObject* model = battle->GetMonsterModel(id);
        ASSERT_NE(model, nullptr) << row.loadRes;
        EXPECT_EQ(model->name(), row.loadRes);
        auto* box = model->getComponentInChildren<engine::BoxCollider>();
        ASSERT_NE(box, nullptr) << row.loadRes;
        // One to two units tall, standing on its origin, its top under the health bar the table
        // puts at heightRes above the feet.
        EXPECT_GT(box->size().y, 1.0f) << row.loadRes;
        EXPECT_LT(box->size().y, 2.3f) << row.loadRes;
        EXPECT_GT(box->center().y - box->size().y / 2, -0.2f) << row.loadRes;
        EXPECT_LT((box->center().y + box->size().y / 2) * row.scale * 0.5f, row.heightRes) << row.loadRes;
    }
    EXPECT_FALSE(h.logged("is miss"));
}

TEST(MonsterAssembly, BarsEaseTogetherTowardsTheCurrentValue) {
    GameHarness h;
    auto* battle = BattleManager::Instance();
    Monster* m = battle->GetMonster(1);
    Blood* bar = battle->LoadBlood(*m);
    m->SetBlood(bar);
    bar->Init(3);
    m->HP(2);
    EXPECT_EQ(bar->currHp, 2.0f);
    h.frames(1);
    const float afterOne = bar->bloodBar->localScale().x;
    EXPECT_LT(afterOne, 1.0f);
    EXPECT_GT(afterOne, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(bar->bloodBarReduce->localScale().x, afterOne);
    h.frames(60);
    EXPECT_NEAR(bar->bloodBar->localScale().x, 2.0f / 3.0f, 1e-3f);
    m->HP(7);  // capped by MaxHp
    EXPECT_EQ(m->HP(), 3);
    m->SetBlood(nullptr);
    EXPECT_TRUE(h.logged("血条加载失败"));
}

TEST(Effects, EachShowTakesItsOwnObjectAndReturnsAfterFiveSeconds) {
    GameHarness h;
    auto* battle = BattleManager::Instance();
    battle->FinishPreparation();  // the pool holds what the home screen makes ready, and no more
    auto* pool = PoolManager::Instance();
    const std::size_t attacks = pool->waiting("Attack"), deaths = pool->waiting("Death");
    Monster* m = battle->GetMonster(5);
    m->object().setPosition({1, 2, 10});
    auto* effects = EffectManager::Instance();
    effects->ShowAttackEffect(*m);
    effects->ShowAttackEffect(*m);
    engine::SceneObject* root = h.find("EffectRoot");
    ASSERT_EQ(root->childCount(), 2u);
    engine::SceneObject& first = root->child(0);
    EXPECT_NE(&first, &root->child(1));
    auto* box = m->Model()->getComponentInChildren<engine::BoxCollider>();
    // At the box's centre, a point of the model: scaled (and turned) with it.
    const glm::vec3 expected = glm::vec3(box->object().worldMatrix() * glm::vec4(box->center(), 1));
    EXPECT_NEAR(glm::length(first.position() - expected), 0.0f, 1e-4f);
    const float mean = (box->size().x + box->size().y + box->size().z) / 3;
    EXPECT_NEAR(first.localScale().x, box->object().lossyScale().x * mean, 1e-4f);
    EXPECT_TRUE(first.getComponent<engine::ParticleSystem>()->isPlaying());

    // A monster without a box: at its own position, scale 1.
    engine::SceneObject& bare = h.scene().createObject("bare", h.find("BattleRoot"));
    bare.setPosition({-2, 1, 10});
    Monster& plain = bare.addComponent<Monster>();
    effects->ShowDeadEffect(plain);
    engine::SceneObject& death = root->child(2);
    EXPECT_EQ(death.name(), "Death");
    EXPECT_EQ(death.position(), glm::vec3(-2, 1, 10));
    EXPECT_EQ(death.localScale(), glm::vec3(1));

    h.advance(4.9);
    EXPECT_EQ(pool->waiting("Attack"), attacks - 2);
    h.advance(0.2);
    EXPECT_EQ(pool->waiting("Attack"), attacks);
    EXPECT_EQ(pool->waiting("Death"), deaths);
}

}  // namespace
}  // namespace fenroot::test
