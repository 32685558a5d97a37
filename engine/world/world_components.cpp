/*
 * Binds the world's component classes to the names used for them in data. Each describe lists a
 * class's settable properties on the sheet it is handed, as plain members or through setters, and
 * registerWorldComponents enters the component types in the registry under string names. Primitive
 * is described but not registered, since it is not a component in its own right. Nothing here
 * keeps state; all results go into the sheet or registry passed in.
 */
#include "engine/world/world_components.h"

#include <array>

#include "engine/assets/component_registry.h"
#include "engine/world/animator.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particles.h"
#include "engine/world/rigidbody.h"
#include "engine/world/text_label.h"

namespace engine {

// The parameter has no name because only its type matters: it selects this overload. The return
// type is deduced from the body, so this definition must stand ahead of any use.
constexpr auto enumNames(PrimitiveShape) {
    using S = PrimitiveShape;
    return std::array{EnumName<S>{"sphere", S::Sphere}, EnumName<S>{"box", S::Box},
                      EnumName<S>{"cone", S::Cone}, EnumName<S>{"cylinder", S::Cylinder},
                      EnumName<S>{"capsule", S::Capsule}};
}

void Camera::describe(PropertySheet<Camera>& s) {
    s.field(FENROOT_MEMBER(Camera, size))
        .field(FENROOT_MEMBER(Camera, cullingLayer))
        .field(FENROOT_MEMBER(Camera, clearColor))
        .field(FENROOT_MEMBER(Camera, depth))
        .field(FENROOT_MEMBER(Camera, nearClip))
        .field(FENROOT_MEMBER(Camera, farClip));
}

void BoxCollider::describe(PropertySheet<BoxCollider>& s) {
    // These go through setters, not members, because the setters bump the collider's count of
    // changes. Physics keeps a box while that count holds, so a size written past setSize would
    // leave contacts tested against the old box.
    s.setter("center", &BoxCollider::setCenter)
        .setter("size", &BoxCollider::setSize)
        .setter("isTrigger", &Collider::setTrigger);
}

void Rigidbody::describe(PropertySheet<Rigidbody>& s) {
    s.field(FENROOT_MEMBER(Rigidbody, isKinematic));
}

void Primitive::describe(PropertySheet<Primitive>& s) {
    s.field(FENROOT_MEMBER(Primitive, shape))
        .field(FENROOT_MEMBER(Primitive, position))
        .field(FENROOT_MEMBER(Primitive, rotation))
        .field(FENROOT_MEMBER(Primitive, scale))
        .field(FENROOT_MEMBER(Primitive, color));
}

void MeshRenderer::describe(PropertySheet<MeshRenderer>& s) {
    s.field(FENROOT_MEMBER(MeshRenderer, color)).field(FENROOT_MEMBER(MeshRenderer, primitives));
}

void TextLabel3D::describe(PropertySheet<TextLabel3D>& s) {
    // liveSlot_ is left out on purpose: it is the live list's bookkeeping, not a setting.
    s.field(FENROOT_MEMBER(TextLabel3D, text))
        .field(FENROOT_MEMBER(TextLabel3D, size))
        .field(FENROOT_MEMBER(TextLabel3D, color));
    s.field(FENROOT_MEMBER(TextLabel3D, bold)).field(FENROOT_MEMBER(TextLabel3D, priority));
}

void ParticleSystem::describe(PropertySheet<ParticleSystem>& s) {
    using P = ParticleSystem;
    s.field(FENROOT_MEMBER(P, count))
        .field(FENROOT_MEMBER(P, lifetime))
        .field(FENROOT_MEMBER(P, speed))
        .field(FENROOT_MEMBER(P, speedVariation))
        .field(FENROOT_MEMBER(P, spread))
        .field(FENROOT_MEMBER(P, startSize))
        .field(FENROOT_MEMBER(P, endSize))
        .field(FENROOT_MEMBER(P, startColor))
        .field(FENROOT_MEMBER(P, endColor))
        .field(FENROOT_MEMBER(P, gravity))
        .field(FENROOT_MEMBER(P, playOnEnable));
}

void Animator::describe(PropertySheet<Animator>& s) {
    s.field(FENROOT_MEMBER(Animator, states))
        .field(FENROOT_MEMBER(Animator, defaultState))
        .field(FENROOT_MEMBER(Animator, speed));
}

void registerWorldComponents(ComponentRegistry& registry) {
    // The name is a separate string, so renaming the class does not change it.
    registry.add<Animator>("Animator");
    registry.add<Camera>("Camera");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<TextLabel3D>("TextLabel3D");
    registry.add<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
