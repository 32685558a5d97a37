#include "engine/assets/engine_components.h"

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_components.h"
#include "engine/ui/ui_components.h"
#include "engine/world/world_components.h"

namespace engine {

// Each subsystem registers its components in one function of its own; add its call here when it lands.
void registerEngineComponents(ComponentRegistry& registry) {
    registerUiComponents(registry);
    registerAudioComponents(registry);
    registerWorldComponents(registry);
}

}  // namespace engine
