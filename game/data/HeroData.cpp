/*
 * Fills the hero table with a single row: the constructor hands literals to setValues, which moves
 * the strings and the vector into a local record, and that record is then moved into the table.
 */
#include "game/data/HeroData.h"

namespace com::Quillmoor::data {

void HeroData::setValues(std::int32_t _id, std::string _heroName, std::int32_t _level, std::int32_t _heroType,
                         std::string _heroDos, float _viewDistance, std::int32_t _atkDistance,
                         std::int32_t _skillIdList, std::vector<float> _proSkill, std::int32_t _appearanceId,
                         float _hp, std::int32_t _mp, float _attack, float _defense, float _criticalHit,
                         float _antiRiot, float _movingSpeed, float _recoverUp, float _recoverMp,
                         std::string _heroSound) {
    id = _id;
    heroName = std::move(_heroName);
    level = _level;
    heroType = _heroType;
    heroDos = std::move(_heroDos);
    viewDistance = _viewDistance;
    atkDistance = _atkDistance;
    skillIdList = _skillIdList;
    proSkill = std::move(_proSkill);
    appearanceId = _appearanceId;
    hp = _hp;
    mp = _mp;
    attack = _attack;
    defense = _defense;
    criticalHit = _criticalHit;
    antiRiot = _antiRiot;
    movingSpeed = _movingSpeed;
    recoverUp = _recoverUp;
    recoverMp = _recoverMp;
    heroSound = std::move(_heroSound);
}

HeroDataList::HeroDataList() {
    HeroData d;
    // Arguments bind by position and numbers convert silently, so a swapped pair would still
    // compile. After the long text come viewDistance 25, atkDistance 11, skillIdList 10500001,
    // three proSkill entries, appearanceId 1, hp 1000 and mp 1000.
    d.setValues(
        10001, "英雄1", 1, 1,
        "来自北方荒原的年轻猎手，自幼在怪物出没的森林边缘长大。他手持祖传的单手法杖，能将体内积蓄的力量化作"
        "炽热的光弹射向远处的敌人，也能在危急时刻跃起重击地面，震退身边的怪物。他沉默寡言却心地善良，发誓要守"
        "护"
        "村庄里的每一个人，直到森林重归宁静。",
        25.0f, 11, 10500001, {1.0f, 1.0f, 1.0f}, 1, 1000.0f, 1000, 120.0f, 93.0f, 5000.0f, 1.0f, 6.5f, 1.0f,
        3.0f, "hero_sound");
    // The table reads the key after d has been moved from; an integer member still holds 10001
    // then.
    dataList.add(d.id, std::move(d));
}

}  // namespace com::Quillmoor::data
