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

constexpr auto enumNames(PrimitiveShape) {
    using S = PrimitiveShape;
    return std::array{EnumName<S>{"sphere", S::Sphere}, EnumName<S>{"box", S::Box},
                      EnumName<S>{"cone", S::Cone}, EnumName<S>{"cylinder", S::Cylinder},
                      EnumName<S>{"capsule", S::Capsule}};
}

void Camera::describe(PropertySheet<Camera>& s) {
    s.field("size", &Camera::size)
        .field("cullingLayer", &Camera::cullingLayer)
        .field("clearColor", &Camera::clearColor)
        .field("depth", &Camera::depth)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
}

void BoxCollider::describe(PropertySheet<BoxCollider>& s) {
    s.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &Collider::isTrigger);
}

void Rigidbody::describe(PropertySheet<Rigidbody>& s) {
    s.field("isKinematic", &Rigidbody::isKinematic);
}

void Primitive::describe(PropertySheet<Primitive>& s) {
    s.field("shape", &Primitive::shape)
        .field("position", &Primitive::position)
        .field("rotation", &Primitive::rotation)
        .field("scale", &Primitive::scale)
        .field("color", &Primitive::color);
}

void MeshRenderer::describe(PropertySheet<MeshRenderer>& s) {
    s.field("color", &MeshRenderer::color).field("primitives", &MeshRenderer::primitives);
}

void TextLabel3D::describe(PropertySheet<TextLabel3D>& s) {
    s.field("text", &TextLabel3D::text).field("size", &TextLabel3D::size).field("color", &TextLabel3D::color);
    s.field("bold", &TextLabel3D::bold).field("priority", &TextLabel3D::priority);
}

void ParticleSystem::describe(PropertySheet<ParticleSystem>& s) {
    using P = ParticleSystem;
    s.field("count", &P::count)
        .field("lifetime", &P::lifetime)
        .field("speed", &P::speed)
        .field("speedVariation", &P::speedVariation)
        .field("spread", &P::spread)
        .field("startSize", &P::startSize)
        .field("endSize", &P::endSize)
        .field("startColor", &P::startColor)
        .field("endColor", &P::endColor)
        .field("gravity", &P::gravity)
        .field("playOnEnable", &P::playOnEnable);
}

void Animator::describe(PropertySheet<Animator>& s) {
    s.field("states", &Animator::states)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed);
}

void registerWorldComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<Camera>("Camera");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<TextLabel3D>("TextLabel3D");
    registry.add<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
