/*
 * Turns lists of coloured primitives into flat-shaded triangle meshes and shares each result
 * across the process. A request is hashed and looked up under a lock; on a miss every primitive is
 * cut into quads, directly for a box or by turning a profile about y for the rest, and all of them
 * end in one triangle routine that places, orients and stores the vertices. Cached meshes are
 * never dropped, so memory grows with the number of distinct lists.
 */
#include "engine/world/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <numbers>
#include <unordered_map>

#include "engine/core/scene_object.h"

namespace engine {

namespace {
// Indexed by the enumerator's value in both directions, so the order here must match
// PrimitiveShape.
constexpr std::string_view kShapeNames[] = {"sphere", "box", "cone", "cylinder", "capsule"};
constexpr int kSegments = 10;  // around the axis of round shapes: low-poly on purpose

struct Builder {
    Mesh& mesh;
    glm::mat4 transform;
    glm::vec3 inside;  // a point inside the (convex) primitive, to point the normals outwards
    Color color;

    // Corners are transformed before the normal is taken, so uneven or mirrored scales need no
    // separate normal matrix. The three vertices share one normal, which gives the flat facets.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        a = glm::vec3(transform * glm::vec4(a, 1));
        b = glm::vec3(transform * glm::vec4(b, 1));
        c = glm::vec3(transform * glm::vec4(c, 1));
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Written as a negation so that a NaN length is dropped too.
        if (!(len > 1e-12f)) return;  // collapsed (a pole, or a zero scale)
        n /= len;
        // Callers need not care about winding. The box's -z face comes in with normal (0, 0, 1)
        // while its centre lies at z -0.5 from the inside point; the dot product is negative, so
        // two corners swap and the normal becomes (0, 0, -1).
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
            std::swap(b, c);
            n = -n;
        }
        mesh.vertices.push_back({a, n, color});
        mesh.vertices.push_back({b, n, color});
        mesh.vertices.push_back({c, n, color});
    }
    // Corners must follow the outline, since the split runs from a to c. Where two neighbouring
    // corners meet at a pole, one half collapses and only the other is stored.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    /// A surface of revolution about y from a profile of (radius, y) points, top to bottom.
    void lathe(std::span<const glm::vec2> profile) {
        for (std::size_t i = 0; i + 1 < profile.size(); ++i)
            for (int j = 0; j < kSegments; ++j) {
                const float p0 = 2 * std::numbers::pi_v<float> * static_cast<float>(j) / kSegments;
                const float p1 = 2 * std::numbers::pi_v<float> * static_cast<float>(j + 1) / kSegments;
                auto at = [&](const glm::vec2& rp, float phi) {
                    return glm::vec3(rp.x * std::cos(phi), rp.y, rp.x * std::sin(phi));
                };
                quad(at(profile[i], p0), at(profile[i + 1], p0), at(profile[i + 1], p1), at(profile[i], p1));
            }
    }
};

// Theta is measured from +y, 0 to 90 degrees for the top and 90 to 180 for the bottom. With 3
// stacks and centreY 0, the top gives (0, 0.5), (0.25, 0.433), (0.433, 0.25), (0.5, 0).
void hemisphereProfile(std::vector<glm::vec2>& out, float centreY, bool top, int stacks) {
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks) * 0.5f * std::numbers::pi_v<float>;
        const float theta = top ? t : 0.5f * std::numbers::pi_v<float> + t;
        out.push_back({0.5f * std::sin(theta), centreY + 0.5f * std::cos(theta)});
    }
}

void addPrimitive(Mesh& mesh, const Primitive& p) {
    // Scale applies first, then rotation, then the move. The local origin lies within each shape
    // and lands on p.position, which therefore serves as the inside point.
    Builder b{mesh, glm::scale(glm::translate(glm::mat4(1), p.position) * eulerToMatrix(p.rotation), p.scale),
              p.position, p.color};
    std::vector<glm::vec2> profile;
    switch (p.shape) {
        case PrimitiveShape::Box: {
            const float h = 0.5f;
            const glm::vec3 v[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                    {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
            b.quad(v[0], v[1], v[2], v[3]);
            b.quad(v[4], v[5], v[6], v[7]);
            b.quad(v[0], v[1], v[5], v[4]);
            b.quad(v[3], v[2], v[6], v[7]);
            b.quad(v[0], v[3], v[7], v[4]);
            b.quad(v[1], v[2], v[6], v[5]);
            return;
        }
        case PrimitiveShape::Sphere:
            hemisphereProfile(profile, 0, true, 3);
            // Both halves contain the equator; one copy goes, leaving 7 points and no band of zero
            // height.
            profile.pop_back();
            hemisphereProfile(profile, 0, false, 3);
            break;
        case PrimitiveShape::Cone:
            profile = {{0, 0.5f}, {0.5f, -0.5f}, {0, -0.5f}};
            break;
        case PrimitiveShape::Cylinder:
            profile = {{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}};
            break;
        case PrimitiveShape::Capsule:
            // Here both equators stay: they lie at y 0.5 and -0.5, and the band between them is
            // the straight side.
            hemisphereProfile(profile, 0.5f, true, 3);
            hemisphereProfile(profile, -0.5f, false, 3);
            break;
    }
    b.lathe(profile);
}

struct CacheEntry {
    std::vector<Primitive> key;
    std::shared_ptr<const Mesh> mesh;
};

// Floats are copied out field by field so that no padding bytes enter the hash. It only picks a
// bucket; the comparison of whole lists decides a match.
std::size_t hashOf(std::span<const Primitive> ps) {
    std::size_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const Primitive& p : ps) {
        const int shape = static_cast<int>(p.shape);
        const float f[13] = {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                             p.rotation.z, p.scale.x,    p.scale.y,    p.scale.z,    p.color.r,
                             p.color.g,    p.color.b,    p.color.a};
        mix(&shape, sizeof shape);
        mix(f, sizeof f);
    }
    return h;
}

struct MeshCache {
    std::mutex mutex;
    std::unordered_map<std::size_t, std::vector<CacheEntry>> entries;
    std::size_t count = 0;
};

MeshCache& cache() {
    static MeshCache c;
    return c;
}
}  // namespace

std::string_view shapeName(PrimitiveShape shape) {
    return kShapeNames[static_cast<int>(shape)];
}

std::optional<PrimitiveShape> parseShape(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kShapeNames); ++i)
        if (kShapeNames[i] == name) return static_cast<PrimitiveShape>(i);
    return std::nullopt;
}

// Measured from the local origin, not the middle of the bounds, because culling centres its sphere
// on the object's position. Bounds (-1, 0, 0) to (3, 4, 0) give (3, 4, 0), so 5.
float Mesh::boundingRadius() const {
    return glm::length(glm::max(glm::abs(boundsMin), glm::abs(boundsMax)));
}

Mesh buildMesh(std::span<const Primitive> primitives) {
    Mesh mesh;
    for (const Primitive& p : primitives) addPrimitive(mesh, p);
    mesh.vertices.shrink_to_fit();  // kept for the whole run: no room for more
    if (!mesh.vertices.empty()) {
        // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away
        // from it.
        mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
        for (const MeshVertex& v : mesh.vertices) {
            mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
            mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
        }
    }
    return mesh;
}

std::shared_ptr<const Mesh> meshFromPrimitives(std::span<const Primitive> primitives) {
    const std::size_t h = hashOf(primitives);
    MeshCache& c = cache();
    // Held through the build as well, so two threads asking for the same new list get one mesh,
    // while other requests wait.
    std::lock_guard lock(c.mutex);
    auto& bucket = c.entries[h];
    for (const CacheEntry& e : bucket)
        if (std::equal(e.key.begin(), e.key.end(), primitives.begin(), primitives.end())) return e.mesh;
    auto mesh = std::make_shared<const Mesh>(buildMesh(primitives));
    bucket.push_back({std::vector<Primitive>(primitives.begin(), primitives.end()), mesh});
    ++c.count;
    return mesh;
}

std::size_t meshCacheSize() {
    std::lock_guard lock(cache().mutex);
    return cache().count;
}

}  // namespace engine
