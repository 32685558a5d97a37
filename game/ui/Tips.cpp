/*
 * Moves one message each frame and hands its object to PoolManager when its timer runs out;
 * TipsManager::ShowTip sets moveStay and targetPosY, which replace the steady rise with a jump.
 */
#include "game/ui/Tips.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/time.h"
#include "engine/ui/text.h"
#include "game/battle/PoolManager.h"

void Tips::describe(engine::PropertySheet<Tips>& s) {
    s.field(FENROOT_MEMBER(Tips, timer));
    s.field(FENROOT_MEMBER(Tips, desc));
}

void Tips::tipsSetValue(const std::string& text) {
    if (desc) desc->text = text;
}

void Tips::update() {
    const float dt = engine::time().deltaTime;
    // A timer already at 0 or below is skipped, so the object is handed back just once.
    if (timer > 0) {
        timer -= dt;
        if (timer <= 0) {
            PoolManager::Instance()->PutObj(object());
            return;
        }
    }
    engine::SceneObject& o = object();
    const glm::vec3 p = o.localPosition();
    if (!moveStay) {
        // The step can overshoot: from 44 with dt 0.02 it lands on 48, and the next frame sets 45.
        if (p.y < 45)
            o.setLocalPosition({p.x, p.y + 200.0f * std::min(dt, 1.0f), p.z});
        else if (p.y > 45)
            o.setLocalPosition({p.x, 45, 0});
        return;
    }
    if (p.y != static_cast<float>(targetPosY)) {
        engine::log::debug("移动稳定---{}", targetPosY);
        o.setLocalPosition({p.x, static_cast<float>(targetPosY), 0});
    }
}
