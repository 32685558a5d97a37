/*
 * Adds the AudioSource type to the given registry under the name "AudioSource".
 */
#include "engine/audio/audio_components.h"

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"

namespace engine {

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource");
}

}  // namespace engine
