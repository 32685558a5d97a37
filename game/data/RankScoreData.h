#pragma once
// The leaderboard's rank bands: which weight (kg) falls into which band of ranks. Seven rows, filled
// by rising weight (ids 7 down to 1); the settlement takes the first band, in filling order, whose
// maxKg is at least the weight, so the order of the rows is part of the data.
#include <cstdint>

#include "game/data/OrderedTable.h"

namespace com::Quillmoor::data {

/// One band. A value: every holder keeps its own copy. Rank 1 is the best.
struct RankScoreData {
    std::int32_t id = 0;
    std::int32_t minRank = 0;
    std::int32_t maxRank = 0;
    std::int32_t minKg = 0;  // both ends included
    std::int32_t maxKg = 0;

    void setValues(std::int32_t _id, std::int32_t _minRank, std::int32_t _maxRank, std::int32_t _minKg,
                   std::int32_t _maxKg);
};

class RankScoreDataList {
  public:
    RankScoreDataList();
    OrderedTable<RankScoreData> dataList;
};

}  // namespace com::Quillmoor::data

/// Lookup service of the band table; the table is built on the first GetInstance().
/// Main thread only: the first use takes no lock.
class RankScoreDataInfo {
  public:
    static RankScoreDataInfo* GetInstance();
    /// A copy of the band; throws std::out_of_range for an id outside 1..7.
    com::Quillmoor::data::RankScoreData getDataById(std::int32_t id) const;
    /// The table itself, in filling order (ids 7, 6, ..., 1: by rising weight).
    const com::Quillmoor::data::OrderedTable<com::Quillmoor::data::RankScoreData>& getDataList() const;

    static inline com::Quillmoor::data::RankScoreDataList* dataList = nullptr;
    static inline RankScoreDataInfo* dataInfo = nullptr;
};
