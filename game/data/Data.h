#pragma once
// A second chapter-shaped table, filled through its record's setValues. Nothing in the game reads it.
#include <cstdint>
#include <string>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

struct Data {
    std::int32_t chapterId = 0;
    std::string name;
    float sort = 0;
    std::string icon;
    float state = 0;

    void setValues(std::int32_t _chapterId, std::string _name, float _sort, std::string _icon, float _state);
};

class DataList {
  public:
    DataList();
    OrderedTable<Data> dataList;
};

}  // namespace com::Quillmoor::data
