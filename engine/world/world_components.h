#pragma once
// registerWorldComponents: registers the world's components (Camera, BoxCollider, Rigidbody,
// MeshRenderer, TextLabel3D, ParticleSystem, Animator) with their template properties.
namespace engine {

class ComponentRegistry;

void registerWorldComponents(ComponentRegistry& registry);

}  // namespace engine
