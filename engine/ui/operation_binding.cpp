/*
 * Resolves an operation name afresh at every call by climbing the node tree, and keeps nothing
 * between calls.
 */
#include "engine/ui/operation_binding.h"

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace engine {

bool OperationBinding::fire(SceneObject& from) const {
    if (op.empty()) return false;
    SceneObject* start = &from;
    if (hasTarget) {
        start = target.get();
        if (!start) {
            log::warn("{}: the target of operation '{}' no longer exists", from.name(), op);
            return false;
        }
    }
    for (SceneObject* o = start; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component& c = o->component(i);
            // The first component that offers the operation ends the search, even when invoke
            // returns false; that result is passed on without a warning.
            if (!c.destroyed() && c.hasOperation(op)) return c.invoke(op);
        }
    log::warn("{}: no component offers operation '{}'", from.name(), op);
    return false;
}

}  // namespace engine
