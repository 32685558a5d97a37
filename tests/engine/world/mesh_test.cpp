/*
 * Builds meshes from primitive descriptions and measures them geometrically, so no table of
 * expected vertices is needed. Vertices are read as a plain list, three in a row for a triangle,
 * and a signed volume over that list tests winding and closure together. Further tests check that
 * equal descriptions yield one shared mesh and that shape names survive the trip to text and back.
 */
#include "engine/world/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
/// Volume by the divergence theorem: positive only when every triangle faces outwards, and equal to
/// the enclosed volume only when the surface is closed.
float volume(const engine::Mesh& m) {
    float v = 0;
    // With the origin each triangle spans a tetrahedron of signed volume a . (b x c) / 6. What
    // lies outside a closed surface cancels out, so the origin need not be inside the shape.
    for (std::size_t i = 0; i < m.vertices.size(); i += 3)
        v += glm::dot(m.vertices[i].position,
                      glm::cross(m.vertices[i + 1].position, m.vertices[i + 2].position));
    return v / 6.0f;
}

// Ten-sided round shapes: a regular decagon of circumradius 0.5 has area 5 * 0.25 * sin(36 deg).
const float kDecagon = 5 * 0.25f * std::sin(std::numbers::pi_v<float> / 5);
}  // namespace

TEST(Mesh, PrimitivesAreClosedLowPolyAndFaceOutwards) {
    using engine::PrimitiveShape;
    // The two limits are equal where the volume is exact, as for the cone of height 1. The sphere
    // may lie anywhere from 0.35 up to the true ball's pi / 6 = 0.5236, and the capsule adds a
    // middle part of height 1 to that range.
    struct Case {
        PrimitiveShape shape;
        glm::vec3 lo, hi;
        float volumeMin, volumeMax;
    } cases[] = {
        {PrimitiveShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f), 1, 1},
        {PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0.35f, 0.5236f},
        {PrimitiveShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kDecagon / 3, kDecagon / 3},
        {PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kDecagon * 2, kDecagon * 2},
        {PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kDecagon + 0.35f, kDecagon + 0.5236f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::shapeName(c.shape)));
        engine::Primitive p;
        p.shape = c.shape;
        p.color = {1, 0, 0, 1};
        const engine::Mesh m = engine::buildMesh({&p, 1});
        EXPECT_GT(m.triangleCount(), 0u);
        EXPECT_LE(m.triangleCount(), 200u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin[k], c.lo[k], 0.03f);  // round shapes reach 0.5 only at their vertices
            EXPECT_NEAR(m.boundsMax[k], c.hi[k], 0.03f);
        }
        const float v = volume(m);
        EXPECT_GE(v, c.volumeMin - 1e-4f);
        EXPECT_LE(v, c.volumeMax + 1e-4f);
        for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
            const auto& a = m.vertices[i];
            // The winding's own normal must match the stored one. A triangle without area
            // normalizes to NaN, which fails the near check.
            const glm::vec3 n = glm::normalize(
                glm::cross(m.vertices[i + 1].position - a.position, m.vertices[i + 2].position - a.position));
            EXPECT_NEAR(glm::dot(n, a.normal), 1, 1e-4f);
            EXPECT_EQ(a.color, p.color);
        }
    }
}

TEST(Mesh, PlacementAppliesAndMirroringKeepsFacesOutwards) {
    engine::Primitive body{engine::PrimitiveShape::Box, {0, 2, 0}, {0, 0, 90}, {2, 1, 1}, {}};
    // A scale of -1 flips the winding unless the builder turns it back. Left flipped, the cone
    // would count as about -0.245 and the total would be 1.755 instead of 2.245.
    engine::Primitive mirrored{engine::PrimitiveShape::Cone, {3, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {}};
    const engine::Primitive both[] = {body, mirrored};
    const engine::Mesh m = engine::buildMesh(both);
    // The box turned a quarter about z is 1 wide and 2 tall around (0, 2).
    EXPECT_NEAR(m.boundsMax.y, 3, 1e-4f);
    EXPECT_NEAR(m.boundsMin.x, -0.5f, 1e-4f);
    EXPECT_NEAR(m.boundsMax.x, 3.5f, 0.03f);
    EXPECT_NEAR(volume(m), 2 + kDecagon / 3, 1e-3f);
}

TEST(Mesh, EqualDescriptionsShareOneMesh) {
    engine::Primitive a{engine::PrimitiveShape::Sphere, {0, 1, 0}, {}, {1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}};
    engine::Primitive b = a;
    // One differing colour channel is enough to need a mesh of its own.
    b.color.g = 0.5f;
    const auto first = engine::meshFromPrimitives({&a, 1});
    const auto again = engine::meshFromPrimitives({&a, 1});
    const auto other = engine::meshFromPrimitives({&b, 1});
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), other.get());
}

TEST(Mesh, ShapeNamesRoundTrip) {
    for (auto s : {engine::PrimitiveShape::Sphere, engine::PrimitiveShape::Box, engine::PrimitiveShape::Cone,
                   engine::PrimitiveShape::Cylinder, engine::PrimitiveShape::Capsule})
        EXPECT_EQ(engine::parseShape(engine::shapeName(s)), s);
    EXPECT_FALSE(engine::parseShape("pyramid"));
}
