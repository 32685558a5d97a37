#pragma once
// Appearances: how a creature of an older design looked and moved (model, height, animation clip
// names). Carried for completeness of the data; nothing in the game reads it. In the clip fields "0"
// stands for none.
#include <cstdint>
#include <string>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

struct AppearanceData {
    std::int32_t id = 0;
    std::string name;
    std::string icon;
    std::string loadRes;
    std::string sound;
    float heightRes = 0;
    std::string idle;
    std::string move;
    std::string attack1, attack1Continue, attack1Key;
    std::int32_t attack1AtkIndex = 0;
    std::string attack2, attack2Continue, attack2Key;
    std::int32_t attack2AtkIndex = 0;
    std::string attack3, attack3Continue, attack3Key;
    std::int32_t attack3AtkIndex = 0;
    std::string attack4, attack4Continue, attack4Key;
    std::int32_t attack4AtkIndex = 0;
    std::string attack5, attack5Continue, attack5Key;
    std::int32_t attack5AtkIndex = 0;
    std::string behit;
    std::string loopBehit;
    std::string die1;
    std::string die2;

    void setValues(std::int32_t _id, std::string _name, std::string _icon, std::string _loadRes,
                   std::string _sound, float _heightRes, std::string _idle, std::string _move,
                   std::string _attack1, std::string _attack1Continue, std::string _attack1Key,
                   std::int32_t _attack1AtkIndex, std::string _attack2, std::string _attack2Continue,
                   std::string _attack2Key, std::int32_t _attack2AtkIndex, std::string _attack3,
                   std::string _attack3Continue, std::string _attack3Key, std::int32_t _attack3AtkIndex,
                   std::string _attack4, std::string _attack4Continue, std::string _attack4Key,
                   std::int32_t _attack4AtkIndex, std::string _attack5, std::string _attack5Continue,
                   std::string _attack5Key, std::int32_t _attack5AtkIndex, std::string _behit,
                   std::string _loopBehit, std::string _die1, std::string _die2);
};

class AppearanceDataList {
  public:
    AppearanceDataList();
    OrderedTable<AppearanceData> dataList;
};

}  // namespace com::Quillmoor::data

/// Lookup service of the appearance table, built on the first GetInstance().
class AppearanceDataInfo {
  public:
    static AppearanceDataInfo* GetInstance();
    /// A copy of the row; throws std::out_of_range for an id that is not in the table.
    com::Quillmoor::data::AppearanceData getDataById(std::int32_t id) const;

    static inline com::Quillmoor::data::AppearanceDataList* dataList = nullptr;
    static inline AppearanceDataInfo* dataInfo = nullptr;
};
