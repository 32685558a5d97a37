#pragma once
// The game's component types, registered with the engine's registry under their class names so that
// templates (models, props, panels, the start scene) can name them. GameApp, the app and the test
// harness call it once, before the first template is loaded.
namespace engine {
class ComponentRegistry;
}

void registerGameComponents(engine::ComponentRegistry& registry);
