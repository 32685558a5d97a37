#include "engine/world/mesh_renderer.h"

#include "engine/world/text_label.h"

namespace engine {

namespace {
LiveList<MeshRenderer>& renderers() {
    static LiveList<MeshRenderer> list;
    return list;
}
LiveList<TextLabel3D>& labels() {
    static LiveList<TextLabel3D> list;
    return list;
}
}  // namespace

MeshRenderer::~MeshRenderer() {
    renderers().remove(*this);
}
void MeshRenderer::onEnable() {
    renderers().add(*this);
}
void MeshRenderer::onDisable() {
    renderers().remove(*this);
}
std::span<MeshRenderer* const> MeshRenderer::liveRenderers() {
    return renderers().items();
}

void MeshRenderer::onCreate() {
    if (!mesh && !primitives.empty()) mesh = meshFromPrimitives(primitives);
}

void MeshRenderer::setPrimitives(std::vector<Primitive> list) {
    primitives.assign(list.begin(), list.end());
    mesh = primitives.empty() ? nullptr : meshFromPrimitives(primitives);
}

TextLabel3D::~TextLabel3D() {
    labels().remove(*this);
}
void TextLabel3D::onEnable() {
    labels().add(*this);
}
void TextLabel3D::onDisable() {
    labels().remove(*this);
}
std::span<TextLabel3D* const> TextLabel3D::liveLabels() {
    return labels().items();
}

}  // namespace engine
