#include "game/core/GameComponents.h"

#include "engine/assets/component_registry.h"
#include "game/battle/Blood.h"
#include "game/battle/GameProp.h"
#include "game/battle/Monster.h"
#include "game/battle/TouchBrocaster.h"
#include "game/battle/TriggerDetect.h"
#include "game/battle/blackHole.h"
#include "game/core/LoadView.h"

void registerGameComponents(engine::ComponentRegistry& registry) {
    registry.add<LoadView>("LoadView");
    // battle
    registry.add<Blood>("Blood");
    registry.add<GameProp>("GameProp");
    registry.add<Monster>("Monster");
    registry.add<TouchBrocaster>("TouchBrocaster");
    registry.add<TriggerDetect>("TriggerDetect");
    registry.add<blackHole>("blackHole");
}
