#pragma once
// Heroes of an older design (a playable character with skills and stats). Nothing in the game
// reads them; appearanceId points at a row of the appearance table.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

struct HeroData {
    std::int32_t id = 0;
    std::string heroName;
    std::int32_t level = 0;
    std::int32_t heroType = 0;
    std::string heroDos;
    float viewDistance = 0;
    std::int32_t atkDistance = 0;
    std::int32_t skillIdList = 0;
    std::vector<float> proSkill;
    std::int32_t appearanceId = 0;
    float hp = 0;
    std::int32_t mp = 0;
    float attack = 0;
    float defense = 0;
    float criticalHit = 0;
    float antiRiot = 0;
    float movingSpeed = 0;
    float recoverUp = 0;
    float recoverMp = 0;
    std::string heroSound;

    void setValues(std::int32_t _id, std::string _heroName, std::int32_t _level, std::int32_t _heroType,
                   std::string _heroDos, float _viewDistance, std::int32_t _atkDistance,
                   std::int32_t _skillIdList, std::vector<float> _proSkill, std::int32_t _appearanceId,
                   float _hp, std::int32_t _mp, float _attack, float _defense, float _criticalHit,
                   float _antiRiot, float _movingSpeed, float _recoverUp, float _recoverMp,
                   std::string _heroSound);
};

class HeroDataList {
  public:
    HeroDataList();
    OrderedTable<HeroData> dataList;
};

}  // namespace com::Quillmoor::data
