#pragma once
// How templates write an OperationBinding: "onClick": "opName" (searched from the control's node up)
// or "onClick": {"target": "path/in/template", "op": "opName"} (searched from that node up).
#include "engine/assets/component_registry.h"
#include "engine/ui/operation_binding.h"

namespace engine {

template <>
struct PropertyCodec<OperationBinding> {
    struct Stored {
        std::string op;
        NodePath target;
    };
    static bool decode(const Json& v, Stored& out, DecodeContext& ctx);
    static void apply(const Stored& stored, OperationBinding& field, InstanceContext& ctx);
};

}  // namespace engine
