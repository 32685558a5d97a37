/*
 * Looks up the Monster owning the touched collider and passes the contact on if it is the hero.
 */
#include "game/battle/TriggerDetect.h"

#include "engine/core/scene_object.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"

void TriggerDetect::onTriggerEnter(engine::Collider& other) {
    Monster* monster = object().getComponentInParent<Monster>();
    // Without the null test, a missing monster would match an empty heroEntity and be
    // dereferenced.
    if (monster && monster == BattleManager::Instance()->heroEntity.get()) monster->OnTriggerEnterSelf(other);
}
