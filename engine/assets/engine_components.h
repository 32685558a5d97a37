#pragma once
// registerEngineComponents: registers every component the engine itself offers (world, UI, audio)
// with a registry. The global registry runs it once, on first use.
namespace engine {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
