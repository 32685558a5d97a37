#include "engine/assets/engine_components.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_loader.h"
#include "engine/ui/sprite_loader.h"
#include "engine/ui/ui_components.h"
#include "engine/world/animation_clip.h"
#include "engine/world/world_components.h"

namespace engine {

// Each subsystem registers its components in one function of its own; add its call here when it lands.
void registerEngineComponents(ComponentRegistry& registry) {
    registerUiComponents(registry);
    registerAudioComponents(registry);
    registerWorldComponents(registry);
}

void registerEngineLoaders(Resources& store, const ComponentRegistry& registry) {
    store.registerLoader<Template>({".json"},
                                   [&registry](const LoadRequest& r) { return Template::load(r, registry); });
    registerSpriteLoaders(store);
    registerAudioLoader(store);
    registerWorldLoaders(store);
}

}  // namespace engine
