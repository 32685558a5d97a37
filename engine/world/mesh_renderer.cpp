/*
 * Keeps the scene's live lists of renderers and labels in step with enabling and destruction, and
 * picks the mesh a renderer draws.
 */
#include "engine/world/mesh_renderer.h"

#include "engine/core/scene.h"
#include "engine/world/text_label.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    object().scene().live().meshRenderers.remove(*this);
}
void MeshRenderer::onEnable() {
    object().scene().live().meshRenderers.add(*this);
}
void MeshRenderer::onDisable() {
    object().scene().live().meshRenderers.remove(*this);
}
std::span<MeshRenderer* const> MeshRenderer::liveRenderers(const Scene& scene) {
    return scene.live().meshRenderers.items();
}

void MeshRenderer::setPrimitives(std::vector<Primitive> list) {
    // Copied element by element, as the pooled vector's allocator type rules out a move.
    primitives.assign(list.begin(), list.end());
    // Without this, drawnMesh() would go on returning the former description's mesh.
    built_.reset();
}

const Mesh* MeshRenderer::drawnMesh() const {
    if (mesh) return mesh.get();
    if (!built_ && !primitives.empty()) built_ = meshFromPrimitives(primitives);
    return built_.get();
}

// The live list holds plain pointers, so a label must leave it before its memory goes.
TextLabel3D::~TextLabel3D() {
    object().scene().live().labels.remove(*this);
}
void TextLabel3D::onEnable() {
    object().scene().live().labels.add(*this);
}
void TextLabel3D::onDisable() {
    object().scene().live().labels.remove(*this);
}
std::span<TextLabel3D* const> TextLabel3D::liveLabels(const Scene& scene) {
    return scene.live().labels.items();
}

}  // namespace engine
