#pragma once
// Monster: a creature of the field, the player's or an enemy. Contacts are resolved on the player's
// side only: the player eats monsters of its level or below, is hurt by bigger ones (killed by one
// four or more levels above), grows through the ladder and takes props.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/scheduler.h"
#include "engine/world/text_label.h"
#include "game/battle/Blood.h"
#include "game/battle/Entity.h"
#include "game/battle/PropType.h"
#include "game/data/MonsterData.h"

namespace engine {
class Collider;
}

class Monster : public Entity {
  public:
    std::int32_t hp = 3;
    std::int32_t MaxHp = 3;
    bool isInjureCD = false;
    std::int32_t exp = 0;
    std::int32_t expBouns = 1;

    // ---- properties
    std::int32_t EXP() const { return exp; }
    void EXP(std::int32_t value) { exp = value; }
    std::int32_t HP() const { return hp; }
    /// Capped by MaxHp; the health bar (when there is one) follows.
    void HP(std::int32_t value);
    Blood* GetBlood() const { return m_blood.get(); }
    /// Setting no bar logs "血条加载失败" (the field is set all the same).
    void SetBlood(Blood* blood);
    engine::TextLabel3D* LvTxt() const { return m_LvTxt.get(); }
    /// A label from the pool still shows its last owner's look: it is tinted anew.
    void LvTxt(engine::TextLabel3D* label) {
        m_LvTxt = label;
        labelLook = kLabelNotTinted;
        ++labelsChanged;
    }
    /// The look (a ThreatLabels::Threat) the level label was last given, so that a label is touched
    /// only when what it says changes.
    static constexpr std::int8_t kLabelNotTinted = -1;
    std::int8_t labelLook = kLabelNotTinted;
    /// Counts the changes of any monster's level or label: while it stands still (and the player and
    /// its level do), no label has anything new to say.
    static inline std::uint32_t labelsChanged = 0;
    com::Quillmoor::data::MonsterData data() const { return m_data; }
    /// The ladder row itself, for readers that need no copy.
    const com::Quillmoor::data::MonsterData& ladderRow() const { return m_data; }
    void data(const com::Quillmoor::data::MonsterData& d) {
        m_data = d;
        ++labelsChanged;
    }
    /// The level every comparison uses (that of the model shown).
    std::int32_t level() const { return m_data.level; }

    // ---- combat
    void OnTriggerEnterSelf(engine::Collider& other);
    void Eat(Monster& monster);
    void Injure(Monster& monster);
    void LvUp(const com::Quillmoor::data::MonsterData& data);
    /// Makes `model` the monster's model for the ladder row `row`: under the monster's object,
    /// centred, at half the row's scale, turned by `eulerAngles`.
    void placeModel(engine::SceneObject& model, const com::Quillmoor::data::MonsterData& row,
                    const glm::vec3& eulerAngles);
    /// Gives a level label the size and the text ("Level 7") of the ladder row `row`.
    static void showLevel(engine::SceneObject& label, const com::Quillmoor::data::MonsterData& row);
    engine::Routine InjureCD();
    /// Starts the invulnerable blink on the scheduler, stopped with the monster's object. A blink
    /// already running is stopped first: the monster is invulnerable exactly while it blinks.
    void startInjureCD();
    void Dead(bool isShowEffect);
    void Revive();
    void GetPropEffect(PropType propType);
    virtual void Init();

    bool isHero() const;

  protected:
    void onStart() override;

  private:
    engine::Ref<Blood> m_blood;
    engine::RoutineHandle injureCDHandle;
    engine::Ref<engine::TextLabel3D> m_LvTxt;
    com::Quillmoor::data::MonsterData m_data;
};
