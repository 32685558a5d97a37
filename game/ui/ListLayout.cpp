/*
 * Works out the place of every active child afresh at the start and on each update, so rows that
 * were moved, added or hidden need no notice to the layout.
 */
#include "game/ui/ListLayout.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

void ListLayout::describe(engine::PropertySheet<ListLayout>& s) {
    s.field(FENROOT_MEMBER(ListLayout, top))
        .field(FENROOT_MEMBER(ListLayout, spacing))
        .field(FENROOT_MEMBER(ListLayout, firstVisible))
        .field(FENROOT_MEMBER(ListLayout, visibleCount));
}

void ListLayout::arrange() {
    engine::SceneObject& self = object();
    int place = 0;
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        engine::SceneObject& row = self.child(i);
        // An inactive row takes no place, so the rows after it close the gap.
        if (!row.activeSelf()) continue;
        // With top 0 and spacing 100 the third active row lies at -200.
        const float y = top - spacing * static_cast<float>(place);
        if (auto* rt = row.getComponent<engine::RectTransform>())
            rt->setAnchoredPosition({0, y});
        else
            row.setLocalPosition({0, y, row.localPosition().z});
        // With firstVisible 1 and visibleCount 3, places 1 to 3 show and place 4 gets alpha 0. A
        // row without a group keeps its look.
        if (auto* group = row.getComponent<engine::CanvasGroup>())
            group->alpha = place >= firstVisible && place < firstVisible + visibleCount ? 1.0f : 0.0f;
        ++place;
    }
}
