#pragma once
// Meshes built from primitives described as data: the low-poly, flat-coloured, flat-shaded models
// of the monsters, props and previews.
//
// The unit primitives, each centred on the origin:
//   sphere    diameter 1
//   box       1 x 1 x 1
//   cone      base diameter 1 at y = -0.5, apex at y = +0.5
//   cylinder  diameter 1, from y = -1 to y = +1 (height 2)
//   capsule   diameter 1, from y = -1 to y = +1 (height 2, hemispherical ends)
// Each primitive is placed by its position, rotation (Euler degrees, z then x then y, as objects)
// and scale, and has one flat colour.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace engine {

template <class T>
class PropertySheet;

enum class PrimitiveShape { Sphere, Box, Cone, Cylinder, Capsule };

std::string_view shapeName(PrimitiveShape shape);
std::optional<PrimitiveShape> parseShape(std::string_view name);

struct Primitive {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 position{0};
    glm::vec3 rotation{0};
    glm::vec3 scale{1};
    Color color{};
    bool operator==(const Primitive&) const = default;
    static void describe(PropertySheet<Primitive>& s);
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;  // the triangle's: flat shading
    Color color;
};

/// Triangles, three vertices each, counter-clockwise seen from outside; normals point outwards.
struct Mesh {
    std::vector<MeshVertex> vertices;
    glm::vec3 boundsMin{0};
    glm::vec3 boundsMax{0};
    std::size_t triangleCount() const { return vertices.size() / 3; }
    /// Radius of a sphere about the local origin that holds the mesh.
    float boundingRadius() const;
};

/// Builds the mesh of a description without caching.
Mesh buildMesh(std::span<const Primitive> primitives);

/// The shared mesh of a description: equal descriptions (every template instance of a model) get
/// the same mesh, built once. Any thread.
std::shared_ptr<const Mesh> meshFromPrimitives(std::span<const Primitive> primitives);
/// Number of distinct meshes in the cache.
std::size_t meshCacheSize();

}  // namespace engine
