// The world's components as templates write them.
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/platform/log.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/rigidbody.h"
#include "engine/world/text_label.h"
#include "harness/engine_fixture.h"

namespace {
class WorldComponentsTest : public fenroot::test::EngineFixture {};

// The Rigidbody entry has no fields on purpose, so the test sees that component's defaults. The
// eight-digit color carries alpha in its last two digits, and the cone comes second, so it is
// expected at index 1 of the primitives.
constexpr const char* kBat = R"({
  "name": "Bat", "layer": "Battle",
  "components": [
    { "type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1], "isTrigger": true },
    { "type": "Rigidbody" },
    { "type": "MeshRenderer", "color": "#FFFFFF80", "primitives": [
        { "shape": "sphere", "position": [0, 1, 0], "color": "#402060" },
        { "shape": "cone", "position": [0.3, 1.6, 0], "rotation": [0, 0, -20], "scale": [0.2, 0.4, 0.2] } ] }
  ],
  "children": [
    { "name": "LvTxt", "components": [ { "type": "TextLabel3D", "text": "Level 1", "size": 0.5, "color": "#FFEE00" } ] },
    { "name": "Camera", "components": [ { "type": "Camera", "size": 5, "cullingLayer": "Battle", "depth": 2 } ] }
  ]
})";
}  // namespace

TEST_F(WorldComponentsTest, TemplatesBuildTheWorldComponentsAndShareMeshes) {
    auto bat = engine::Template::parse(kBat, "Bat.json", &eng().resources());
    ASSERT_TRUE(bat);
    // Two instances come from one parsed template so that their meshes can be compared below.
    engine::SceneObject* a = engine::instantiate(*bat, nullptr);
    engine::SceneObject* b = engine::instantiate(*bat, nullptr);
    ASSERT_TRUE(a && b);
    auto* box = a->getComponent<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->center(), glm::vec3(0, 1, 0));
    EXPECT_EQ(box->size(), glm::vec3(1, 2, 1));
    EXPECT_TRUE(box->isTrigger());
    // Nothing in the template sets this, so it pins the default: a body is kinematic unless told
    // otherwise.
    EXPECT_TRUE(a->getComponent<engine::Rigidbody>()->isKinematic);
    auto* r = a->getComponent<engine::MeshRenderer>();
    // Requiring a mesh here also keeps the sharing check below from passing on two nulls.
    ASSERT_TRUE(r && r->drawnMesh());
    EXPECT_EQ(r->primitives.size(), 2u);
    EXPECT_EQ(r->primitives[1].shape, engine::PrimitiveShape::Cone);
    // Alpha 80 in hex is 128, so 128 / 255 gives about 0.502; the tolerance absorbs float
    // rounding.
    EXPECT_NEAR(r->color.a, 0x80 / 255.0f, 1e-6f);
    EXPECT_EQ(r->drawnMesh(), b->getComponent<engine::MeshRenderer>()->drawnMesh());
    auto* label = a->find("LvTxt")->getComponent<engine::TextLabel3D>();
    EXPECT_EQ(label->text, "Level 1");
    EXPECT_EQ(a->find("Camera")->getComponent<engine::Camera>()->depth, 2);
    EXPECT_EQ(box->typeName(), "BoxCollider");
}

TEST_F(WorldComponentsTest, AnUnknownShapeIsALoadErrorNamingTheField) {
    // The capture has to exist before the parse, since the messages are logged while parsing.
    engine::LogCapture log;
    // The JSON is well formed and MeshRenderer is a known type, which leaves the shape value as
    // the reason to fail.
    auto broken = engine::Template::parse(
        R"({"name": "X", "components": [{"type": "MeshRenderer", "primitives": [{"shape": "pyramid"}]}]})",
        "X.json", &eng().resources());
    EXPECT_FALSE(broken);
    // The log must hold both the name passed to parse and the rejected value, so that a template's
    // author can find the entry.
    EXPECT_TRUE(log.contains("X.json"));
    EXPECT_TRUE(log.contains("pyramid"));
}
