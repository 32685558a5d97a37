#pragma once
// registerAudioComponents: registers the audio components (AudioSource) with their template
// properties.
namespace engine {

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);

}  // namespace engine
