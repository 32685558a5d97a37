#include "game/battle/BattleManager.h"

using com::Quillmoor::data::MonsterData;

MonsterData BattleManager::GetMonsterInfoByExp(std::int32_t exp) const {
    const auto& rows = MonsterDataInfo::GetInstance()->getDataList();
    for (const auto& [id, row] : rows)
        if (row.expNeed >= exp) return row;
    return rows.back().second;
}
