#pragma once
// Constants of an older combat design (starting money, regeneration, critical hits, damage
// parameters). Nothing in the game reads them.
#include <cstdint>
#include <string>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

struct ConstantData {
    std::int32_t id = 0;
    std::string constant;
    float constantType = 0;
    float value = 0;
    std::string description;

    void setValues(std::int32_t _id, std::string _constant, float _constantType, float _value,
                   std::string _description);
};

class ConstantDataList {
  public:
    ConstantDataList();
    OrderedTable<ConstantData> dataList;
};

}  // namespace com::Quillmoor::data
