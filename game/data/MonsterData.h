#pragma once
// The monster ladder: twenty kinds, one per level, compiled into the program.
#include <cstdint>
#include <string>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

/// One level of the ladder. A value: every holder keeps its own copy.
struct MonsterData {
    std::int32_t id = 0;  // equals level
    std::string monsterName;
    std::int32_t level = 0;
    std::int32_t expEat = 0;   // weight gained by the monster that eats one of these
    std::int32_t expNeed = 0;  // highest experience that still belongs to this level
    std::string loadRes;       // model name under the role path
    std::string sound;
    std::string anim;
    float movingSpeed = 0;
    float scale = 0;  // the model shows at scale * 0.5
    float heightRes = 0;
    float bloodScale = 0;
    float lvHeight = 0;
    float lvScale = 0;

    void setValues(std::int32_t _id, std::string _monsterName, std::int32_t _level, std::int32_t _expEat,
                   std::int32_t _expNeed, std::string _loadRes, std::string _sound, std::string _anim,
                   float _movingSpeed, float _scale, float _heightRes, float _bloodScale, float _lvHeight,
                   float _lvScale);
};

class MonsterDataList {
  public:
    MonsterDataList();
    OrderedTable<MonsterData> dataList;
};

}  // namespace com::Quillmoor::data

/// Lookup service of the monster table; the table is built on the first GetInstance().
class MonsterDataInfo {
  public:
    static MonsterDataInfo* GetInstance();
    /// A copy of the row; throws std::out_of_range for an id outside 1..20.
    com::Quillmoor::data::MonsterData getDataById(std::int32_t id) const;
    /// The table itself, for iteration in ladder order.
    const com::Quillmoor::data::OrderedTable<com::Quillmoor::data::MonsterData>& getDataList() const;

    static inline com::Quillmoor::data::MonsterDataList* dataList = nullptr;
    static inline MonsterDataInfo* dataInfo = nullptr;
};
