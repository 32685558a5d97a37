#pragma once
// BattleManager: one match — session state, the per-frame driver and the enemy waves.
#include "game/core/ISingleton.h"
#include "game/data/MonsterData.h"

class BattleManager : public ISingleton<BattleManager> {
public:
    /// The row of the level that `exp` has reached: the first row, in ladder order, whose expNeed is
    /// at least `exp`; above the last threshold, the top row.
    com::Quillmoor::data::MonsterData GetMonsterInfoByExp(std::int32_t exp) const;
};
