#pragma once
// OperationBinding: a control's link to a component operation by name ("onClick": "useBlackHole").
// It is resolved each time it fires, so panels that gain or lose components meanwhile still work:
// the first component, on the target node (or, without one, the control's own node) or any of its
// ancestors, whose hasOperation(op) is true gets invoke(op).
#include <string>

#include "engine/core/object.h"

namespace engine {

class SceneObject;

struct OperationBinding {
    std::string op;           // empty: bound to nothing
    Ref<SceneObject> target;  // where the search starts; empty: the control's own node
    bool hasTarget = false;   // a target was named (and may since have been destroyed)

    bool empty() const { return op.empty(); }
    /// Invokes the operation for a control on `from`. Returns false (and logs a warning naming the
    /// control and the operation) when nothing offers it.
    bool fire(SceneObject& from) const;
};

}  // namespace engine
