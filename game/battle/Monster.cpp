#include "game/battle/Monster.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/world/animator.h"
#include "engine/world/collider.h"
#include "game/battle/BattleFeedback.h"
#include "game/battle/BattleManager.h"
#include "game/battle/CameraManager.h"
#include "game/battle/EffectManager.h"
#include "game/battle/GameProp.h"
#include "game/battle/GamePropManager.h"
#include "game/battle/PoolManager.h"
#include "game/core/GameEvents.h"
#include "game/platform/StoredSettings.h"

using com::Quillmoor::data::MonsterData;

namespace {
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

bool Monster::isHero() const {
    return BattleManager::Instance()->heroEntity.get() == this;
}

void Monster::onStart() {
    // An animation controller on the monster's own object would fight the walk; the model's own
    // controller (the walking clip) is untouched.
    if (auto* anim = object().getComponent<engine::Animator>()) anim->setEnabled(false);
}

void Monster::HP(std::int32_t value) {
    hp = std::min(value, MaxHp);
    if (auto* bar = m_blood.get()) bar->currHp = static_cast<float>(hp);
}

void Monster::SetBlood(Blood* blood) {
    if (!blood) engine::log::warn("血条加载失败");
    m_blood = blood;
}

void Monster::OnTriggerEnterSelf(engine::Collider& other) {
    engine::SceneObject& otherObject = other.object();
    if (auto* monster = otherObject.getComponentInParent<Monster>(); monster && monster != this) {
        if (m_data.level < monster->m_data.level)
            Injure(*monster);
        else
            Eat(*monster);
    }
    // The eat above may have recycled what we touched; the prop check looks at the collider's own
    // object, which lives on (it is pooled, not destroyed).
    if (auto* prop = otherObject.getComponent<GameProp>()) {
        GetPropEffect(prop->propType);
        GamePropManager::Instance()->RecycleProps(*prop);
    }
}

void Monster::Eat(Monster& monster) {
    BattleFeedback::playSound(BattleFeedback::eatSound);
    // The factor is 1 or 2 whatever the settings file holds; the sums saturate at the 32-bit range,
    // so a long enough match tops out instead of wrapping round to a negative weight.
    const std::int32_t m = StoredSettings::getWeightFactor();
    expBouns = m;
    const std::int32_t gained = clampToInt32(std::int64_t{m} * monster.m_data.expEat);
    exp = clampToInt32(std::int64_t{exp} + gained);
    engine::events().broadcast(GameEvents::getScore, gained);

    const MonsterData& reached = BattleManager::Instance()->rowByExp(exp);
    if (reached.level > m_data.level) LvUp(reached);
    engine::events().broadcast(GameEvents::refreshLevelUIMsg, reached.level, reached.expNeed, exp);

    monster.Injure(*this);
    BattleFeedback::vibrate();
}

void Monster::Injure(Monster& monster) {
    if (!isHero()) {
        EffectManager::Instance()->ShowAttackEffect(*this);
        Dead(true);
        return;
    }
    if (isInjureCD) return;
    if (monster.m_data.level - m_data.level < 4)
        HP(hp - 1);
    else
        HP(0);
    EffectManager::Instance()->ShowAttackEffect(*this);
    engine::events().broadcast(GameEvents::OnInjure);
    BattleFeedback::vibrate();
    if (hp > 0)
        startInjureCD();
    else
        Dead(true);
}

void Monster::startInjureCD() {
    // One blink at a time: a new one (an injury, a revive, a forced level) replaces the one running,
    // so the guard drops when the newest blink ends and not when an older one would have.
    auto& sched = engine::scheduler();
    sched.stop(injureCDHandle);
    injureCDHandle = sched.start(InjureCD(), engine::Ref<engine::SceneObject>(&object()));
}

engine::Routine Monster::InjureCD() {
    // Started with the monster's object as owner, and checked after every wait besides: the blink
    // ends with the monster.
    const engine::Ref<Monster> self(this);
    isInjureCD = true;
    for (int i = 0; i < 19; ++i) {
        if (auto* model = Model()) BattleFeedback::setModelVisible(*model, i % 2 == 0);
        co_await engine::seconds(0.1);
        if (!self) co_return;
    }
    isInjureCD = false;
}

void Monster::LvUp(const MonsterData& data) {
    BattleFeedback::playSound(BattleFeedback::levelUpSound);
    BattleManager& battle = *BattleManager::Instance();
    // A level whose model cannot be loaded (logged by GetMonsterModel) still counts: the old model
    // stays on as it is and everything else moves to the new level.
    if (engine::SceneObject* model = battle.GetMonsterModel(data.id)) {
        glm::vec3 rotation(0, facingTurn, 0);
        if (auto* old = Model()) {
            rotation = old->localEulerAngles();
            // A model handed back mid-blink would come out of the pool hidden.
            BattleFeedback::setModelVisible(*old, true);
            PoolManager::Instance()->PutObj(*old);
        }
        placeModel(*model, data, rotation);
        model->setTag("Player");
    }
    m_data = data;
    ++labelsChanged;

    if (auto* bar = m_blood.get()) {
        bar->object().setLocalPosition({0, data.heightRes, 0.5f});
        bar->object().setLocalScale(glm::vec3(data.bloodScale));
    }
    if (auto* shadow = object().find("shadowPre")) shadow->setLocalScale(glm::vec3(data.bloodScale));
    CameraManager::Instance()->UpdateCameraRatio(data.level);
    if (auto* label = m_LvTxt.get()) showLevel(label->object(), data);
}

void Monster::placeModel(engine::SceneObject& model, const MonsterData& row, const glm::vec3& eulerAngles) {
    model.setParent(&object(), false);
    model.setLocalPosition(glm::vec3(0.0f));
    model.setLocalScale(glm::vec3(row.scale * 0.5f));
    model.setLocalEulerAngles(eulerAngles);
    Model(&model);
}

void Monster::showLevel(engine::SceneObject& label, const MonsterData& row) {
    label.setLocalScale(glm::vec3(row.lvScale));
    if (auto* text = label.getComponent<engine::TextLabel3D>())
        text->text = "Level " + std::to_string(row.level);
}

void Monster::Dead(bool isShowEffect) {
    if (isShowEffect) EffectManager::Instance()->ShowDeadEffect(*this);
    if (isHero()) {
        object().setActive(false);
        engine::events().broadcast(GameEvents::playerDeathEvent);
    } else {
        BattleManager::Instance()->RecycleMonster(*this);
    }
}

void Monster::Revive() {
    object().setActive(true);
    HP(MaxHp);
    startInjureCD();
}

void Monster::GetPropEffect(PropType propType) {
    engine::log::debug("GetPropEffect:{}", engine::enumName(propType));
    switch (propType) {
        case PropType::Potion:
            engine::events().broadcast(GameEvents::getPotion);
            break;
        case PropType::Diamond:
            engine::events().broadcast(GameEvents::getSuperPower);
            break;
        case PropType::BlackHole:
            engine::events().broadcast(GameEvents::getBlackHole);
            break;
        case PropType::Poison:
            Dead(true);
            break;
        case PropType::None:
            break;
    }
}

void Monster::Init() {
    auto* bar = m_blood.get();
    if (!bar) return;
    bar->Init(static_cast<float>(MaxHp));
    CameraManager::Instance()->UpdateCameraRatio(m_data.level);
}
