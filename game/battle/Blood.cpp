#include "game/battle/Blood.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/platform/time.h"

void Blood::onCreate() {
    if (object().childCount() > 0) bloodBar = &object().child(0);
    if (object().childCount() > 1) bloodBarReduce = &object().child(1);
}

void Blood::Init(float hp) {
    maxHp = currHp = lastHP1 = lastHP2 = hp;
    if (auto* bar = bloodBar.get()) bar->setLocalScale(glm::vec3(1.0f));
    if (auto* bar = bloodBarReduce.get()) bar->setLocalScale(glm::vec3(1.0f));
}

void Blood::update() {
    if (lastHP1 == currHp) return;
    // Both bars close the same share of the gap per second. A frame of a tenth of a second or more
    // closes all of it: a larger factor would step past the value and swing about it, or away.
    const float k = std::min(engine::time().deltaTime * 10.0f, 1.0f);
    const float full = maxHp != 0 ? maxHp : 1.0f;
    lastHP1 += (currHp - lastHP1) * k;
    if (auto* bar = bloodBarReduce.get()) bar->setLocalScale({lastHP1 / full, 1.0f, 1.0f});
    lastHP2 += (currHp - lastHP2) * k;
    if (auto* bar = bloodBar.get()) bar->setLocalScale({lastHP2 / full, 1.0f, 1.0f});
}
