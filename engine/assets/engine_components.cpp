#include "engine/assets/engine_components.h"

#include "engine/assets/component_registry.h"

namespace engine {

// Each subsystem registers its components in one function of its own; add its call here when it lands.
void registerEngineComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace engine
