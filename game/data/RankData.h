#pragma once
// The leaderboard's opponent names: 276 rows, ids 1..276, compiled into the program. The names are
// shown exactly as stored, odd ones included (a trailing "]", a leading ".", small first letters).
#include <cstdint>
#include <string>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

/// One opponent name. A value: every holder keeps its own copy.
struct RankData {
    std::int32_t id = 0;
    std::string name;

    void setValues(std::int32_t _id, std::string _name);
};

class RankDataList {
  public:
    RankDataList();
    OrderedTable<RankData> dataList;
};

}  // namespace com::Quillmoor::data

/// Lookup service of the name table; the table is built on the first GetInstance().
/// Main thread only: the first use takes no lock.
class RankDataInfo {
  public:
    static RankDataInfo* GetInstance();
    /// A copy of the row; throws std::out_of_range for an id outside 1..276.
    com::Quillmoor::data::RankData getDataById(std::int32_t id) const;
    /// The table itself, in filling order.
    const com::Quillmoor::data::OrderedTable<com::Quillmoor::data::RankData>& getDataList() const;

    static inline com::Quillmoor::data::RankDataList* dataList = nullptr;
    static inline RankDataInfo* dataInfo = nullptr;
};
