/*
 * Looks up the enclosing panel anew on each call, so nothing goes stale if the node moves; without
 * a panel the answer is false.
 */
#include "game/ui/PanelEventRelay.h"

#include "engine/core/scene_object.h"
#include "game/ui/Panel.h"

bool PanelEventRelay::hasOperation(std::string_view name) const {
    const Panel* p = object().getComponentInParent<Panel>();
    return p && p->hasOperation(name);
}

bool PanelEventRelay::invoke(std::string_view name) {
    Panel* p = object().getComponentInParent<Panel>();
    return p && p->invoke(name);
}
