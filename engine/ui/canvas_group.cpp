/*
 * Walks from the node to its root, folding each enabled group in: alphas 0.5 and 0.5 give 0.25,
 * and one false flag wins.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"

namespace engine {

CanvasGroup::State CanvasGroup::stateOf(const SceneObject& node) {
    State s;
    for (const SceneObject* o = &node; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i)
            if (auto* g = dynamic_cast<const CanvasGroup*>(&o->component(i));
                g && g->enabled() && !g->destroyed())
                s.apply(*g);
    return s;
}

}  // namespace engine
