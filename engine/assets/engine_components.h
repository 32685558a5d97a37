#pragma once
// What the engine itself offers to templates and the resource store, registered by the Engine when it
// is built: every component of the world, UI and audio subsystems, and every asset kind's loader.
namespace engine {

class ComponentRegistry;
class Resources;

void registerEngineComponents(ComponentRegistry& registry);
/// Templates (built with `registry`), sprites, sounds, animation clips.
void registerEngineLoaders(Resources& store, const ComponentRegistry& registry);

}  // namespace engine
