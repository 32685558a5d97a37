/*
 * UIShow and UIHide only set the target and whether the group blocks raycasts; update() then moves
 * the group's alpha there over the following frames.
 */
#include "game/ui/FadeInOut.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/time.h"
#include "engine/ui/canvas_group.h"

void FadeInOut::describe(engine::PropertySheet<FadeInOut>& s) {
    s.field(FENROOT_MEMBER(FadeInOut, fadeSpeed));
    s.field(FENROOT_MEMBER(FadeInOut, canvasGroup));
}

engine::CanvasGroup* FadeInOut::group() {
    if (!canvasGroup) canvasGroup = object().getComponent<engine::CanvasGroup>();
    return canvasGroup.get();
}

void FadeInOut::onStart() {
    group();
}

void FadeInOut::UIShow() {
    alpha = 1;
    if (auto* g = group()) {
        // Starting from 0 replays the fade even if the group was already visible.
        g->alpha = 0;
        g->blocksRaycasts = true;
    }
}

void FadeInOut::UIHide() {
    alpha = 0;
    if (auto* g = group()) g->blocksRaycasts = false;
}

void FadeInOut::update() {
    auto* g = canvasGroup.get();
    if (!g || g->alpha == alpha) return;
    // The clamp keeps a long frame from overshooting the target. With fadeSpeed 1 and frames of
    // 0.1 s, a fade-in goes 0, 0.1, 0.19.
    const float t = std::clamp(fadeSpeed * engine::time().deltaTime, 0.0f, 1.0f);
    float a = g->alpha + (alpha - g->alpha) * t;
    // Each step covers only a fraction of the rest, so the snap is what ends the fade: 0.96
    // becomes 1.
    if (std::fabs(a - alpha) < 0.05f) a = alpha;
    g->alpha = a;
}
