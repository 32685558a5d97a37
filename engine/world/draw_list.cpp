/*
 * Gathers what one camera can see into a flat list for a renderer to walk. Meshes, labels and
 * playing particle systems each go through the same steps: filter by layer, cull a bounding sphere
 * in camera space, and fill an item whose depth comes out of that cull. One sort then mixes the
 * three kinds by depth, whatever their kind.
 */
#include "engine/world/draw_list.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particles.h"
#include "engine/world/text_label.h"

namespace engine {

namespace {
struct View {
    glm::mat4 view;
    float halfW, halfH, nearClip, farClip;

    /// Distance in front of the camera, or a negative value when a sphere at `p` of radius `r`
    /// lies wholly outside the view.
    bool visible(const glm::vec3& p, float r, float& depth) const {
        // The view is a box as wide far away as near, so a sphere needs just one comparison per
        // side. A NaN coordinate fails them, so no NaN depth reaches the sort, whose ordering it
        // would break.
        const glm::vec3 c(view * glm::vec4(p, 1));
        depth = c.z;
        return std::abs(c.x) <= halfW + r && std::abs(c.y) <= halfH + r && c.z + r >= nearClip &&
               c.z - r <= farClip;
    }
};

// The longest transformed axis, so a scale of (1, 3, 2) gives 3 and a culling sphere grows with
// the most stretched one.
float maxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// The index sits above the low 24 bits, which hold the part: index 3, part 2 gives 3 * 16777216 +
// 2 = 50331650.
std::uint64_t stableKey(const Component& c, std::uint32_t part) {
    return (static_cast<std::uint64_t>(c.objectId().index) << 24) | (part & 0xFFFFFFu);
}

bool onLayer(const Component& c, const std::string& layer) {
    return c.object().layer() == layer;
}
}  // namespace

void buildDrawList(Scene& scene, const Camera& camera, const ScreenInfo& screen, DrawList& out) {
    out.items.clear();
    out.camera = &camera;
    out.screen = screen;
    out.clearColor = camera.clearColor;
    const float aspect =
        screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
    out.view = camera.viewMatrix();
    out.projection = camera.projectionMatrix(aspect);
    out.worldToScreen = camera.worldToScreenMatrix(screen);
    // Size is half the view's height: 5 on a 1920 by 1080 screen gives halfH 5 and halfW about
    // 8.89. A negative size would make both negative and cull nearly everything, hence the
    // absolute value.
    const View v{out.view, std::abs(camera.size) * aspect, std::abs(camera.size), camera.nearClip,
                 camera.farClip};
    const std::string& layer = camera.cullingLayer;

    for (MeshRenderer* r : MeshRenderer::liveRenderers(scene)) {
        if (!onLayer(*r, layer)) continue;
        const Mesh* mesh = r->drawnMesh();
        if (!mesh) continue;
        const glm::mat4& w = r->object().worldMatrix();
        DrawItem item;
        if (!v.visible(glm::vec3(w[3]), mesh->boundingRadius() * maxScale(w), item.depth)) continue;
        item.kind = DrawKind::Mesh;
        item.sequence = stableKey(*r, 0);
        item.mesh = mesh;
        item.world = w;
        item.color = r->color;
        item.alpha = r->color.a;
        out.items.push_back(item);
    }
    for (TextLabel3D* l : TextLabel3D::liveLabels(scene)) {
        if (l->text.empty() || !onLayer(*l, layer)) continue;
        const glm::mat4& w = l->object().worldMatrix();
        DrawItem item;
        // A loose bound of one text height per character: 8 characters of size 0.5 at scale 2
        // reach 8 units.
        const float reach = l->size * static_cast<float>(l->text.size()) * maxScale(w);
        if (!v.visible(glm::vec3(w[3]), reach, item.depth)) continue;
        item.kind = DrawKind::Label;
        item.sequence = stableKey(*l, 0);
        item.world = w;
        item.color = l->color;
        item.alpha = l->color.a;
        item.text = l->text;
        item.textSize = l->size;
        item.bold = l->bold;
        item.priority = l->priority;
        out.items.push_back(item);
    }
    for (ParticleSystem* s : ParticleSystem::liveSystems(scene)) {
        if (!s->isPlaying() || !onLayer(*s, layer)) continue;
        const glm::mat4& w = s->object().worldMatrix();
        std::uint32_t n = 0;
        for (const ParticleSystem::Particle& p : s->particles()) {
            DrawItem item;
            // Counted before the cull, so a particle's key follows its place in the system's list,
            // not how many earlier ones were in view.
            item.sequence = stableKey(*s, ++n);
            const glm::mat4 pw = glm::scale(glm::translate(w, p.position), glm::vec3(s->sizeAt(p)));
            if (!v.visible(glm::vec3(pw[3]), maxScale(pw), item.depth)) continue;
            item.kind = DrawKind::Particle;
            item.world = pw;
            item.color = s->colorAt(p);
            item.alpha = item.color.a;
            out.items.push_back(item);
        }
    }
    // Farthest first. Equal depths (the whole field lies at one depth) go by the components' ids,
    // which hold for their lifetime, so overlapping models never swap from one frame to the next.
    auto& items = out.items;
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

void buildDrawList(Scene& scene, const Camera& camera, DrawList& out) {
    buildDrawList(scene, camera, currentScreen(), out);
}

// Only a strictly greater depth swaps: 1, 0, 1 becomes 0, 1, 1 with the first 1 still ahead.
void camerasInDrawOrder(const Scene& scene, std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : Camera::allCameras(scene)) out.push_back(c);
    // Insertion sort: a handful of cameras, and it is stable without a buffer.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j - 1]->depth > out[j]->depth; --j)
            std::swap(out[j - 1], out[j]);
}

}  // namespace engine
