#pragma once
// Chapters of an older design. Nothing in the game reads them.
#include <cstdint>
#include <string>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

struct ChapterData {
    std::int32_t chapterId = 0;
    std::string name;
    float sort = 0;
    std::string icon;
    float state = 0;

    void setValues(std::int32_t _chapterId, std::string _name, float _sort, std::string _icon, float _state);
};

class ChapterDataList {
  public:
    ChapterDataList();
    OrderedTable<ChapterData> dataList;
};

}  // namespace com::Quillmoor::data
