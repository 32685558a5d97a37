/*
 * Loads a constant array of rank bands into a table and serves it by id or as a whole. The array
 * order is kept as the iteration order, while lookups by id do not depend on it.
 */
#include "game/data/RankScoreData.h"

namespace com::Quillmoor::data {

void RankScoreData::setValues(std::int32_t _id, std::int32_t _minRank, std::int32_t _maxRank,
                              std::int32_t _minKg, std::int32_t _maxKg) {
    id = _id;
    minRank = _minRank;
    maxRank = _maxRank;
    minKg = _minKg;
    maxKg = _maxKg;
}

namespace {
// id, minRank, maxRank, minKg, maxKg; by rising weight, the ranges joining without gaps 1..99999 kg.
constexpr RankScoreData kBands[] = {
    {7, 7001, 10000, 1, 4999},     {6, 6001, 7000, 5000, 9999},  {5, 5001, 6000, 10000, 19999},
    {4, 1001, 5000, 20000, 69999}, {3, 101, 1000, 70000, 79999}, {2, 11, 100, 80000, 89999},
    {1, 1, 10, 90000, 99999},
};
}  // namespace

RankScoreDataList::RankScoreDataList() {
    // The constant band is copied, not moved, so its id stays valid as the key. Sorting the array
    // by id would change what a walk over the table meets first.
    for (const RankScoreData& band : kBands) dataList.add(band.id, band);
}

}  // namespace com::Quillmoor::data

RankScoreDataInfo* RankScoreDataInfo::GetInstance() {
    // Guards both static pointers, which are set together; the lookups below need them.
    if (!dataInfo) {
        dataInfo = new RankScoreDataInfo();
        dataList = new com::Quillmoor::data::RankScoreDataList();
    }
    return dataInfo;
}

com::Quillmoor::data::RankScoreData RankScoreDataInfo::getDataById(std::int32_t id) const {
    // Id and position run in opposite directions: id 4 sits at position 3 and gives ranks 1001 to
    // 5000 for 20000 to 69999 kg.
    return dataList->dataList.at(id);
}

const com::Quillmoor::data::OrderedTable<com::Quillmoor::data::RankScoreData>&
RankScoreDataInfo::getDataList() const {
    return dataList->dataList;
}
