#pragma once
// The game's event catalogue: every message on the event bus with its argument types. Broadcasting
// or listening through these names makes a wrong argument list a compile error.
#include "engine/events/event_bus.h"
#include "engine/ui/pointer_event.h"

namespace GameEvents {

using engine::EventName;
using engine::PointerEventData;

/// level, expNeed of that level, experience: the HUD's level bar.
inline constexpr EventName<int, int, int> refreshLevelUIMsg{"refreshLevelUIMsg"};
/// weight gained by one eat.
inline constexpr EventName<int> getScore{"getScore"};
inline constexpr EventName<> OnInjure{"OnInjure"};
inline constexpr EventName<> playerDeathEvent{"playerDeathEvent"};
inline constexpr EventName<> getPotion{"getPotion"};
inline constexpr EventName<> getSuperPower{"getSuperPower"};
inline constexpr EventName<> getBlackHole{"getBlackHole"};
inline constexpr EventName<> OnMonsterInvasion{"OnMonsterInvasion"};
inline constexpr EventName<> PlayerReviveEvent{"PlayerReviveEvent"};
inline constexpr EventName<> playBillowAttack{"playBillowAttack"};
inline constexpr EventName<PointerEventData> OnBeginDrag{"OnBeginDrag"};
inline constexpr EventName<PointerEventData> OnDrag{"OnDrag"};
/// monster id (= level).
inline constexpr EventName<int> ChangeLeftModel{"ChangeLeftModel"};
inline constexpr EventName<int> ChangeRightModel{"ChangeRightModel"};
inline constexpr EventName<int> ChangeMiddleModel{"ChangeMiddleModel"};

}  // namespace GameEvents
