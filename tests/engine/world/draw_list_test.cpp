/*
 * Checks which objects a camera's draw list holds and in what order, and the order in which
 * cameras themselves are drawn. The fixture supplies one camera on the "Battle" layer and a list
 * that tests rebuild after changing the scene. Expected depths equal the objects' z, since that
 * camera is left unplaced and looks along +z.
 */
#include "engine/world/draw_list.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particles.h"
#include "engine/world/text_label.h"
#include "harness/engine_fixture.h"

namespace {
class DrawListTest : public fenroot::test::EngineFixture {
  protected:
    DrawListTest() {
        auto& o = scene().createObject("BattleCamera");
        camera = &o.addComponent<engine::Camera>();
        camera->cullingLayer = "Battle";
        camera->size = 5;
    }
    // Each model gets a box primitive so that it has something to draw. Returning the renderer
    // lets a test set its colour or switch it off in the same statement.
    engine::MeshRenderer& model(const char* name, glm::vec3 pos, const char* layer = "Battle") {
        auto& o = scene().createObject(name);
        o.setLayer(layer);
        o.setLocalPosition(pos);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.setPrimitives({engine::Primitive{engine::PrimitiveShape::Box, {}, {}, {1, 1, 1}, {}}});
        return r;
    }
    engine::Camera* camera = nullptr;
    // Kept across builds within a test, which is what lets storage reuse be checked.
    engine::DrawList list;
};
}  // namespace

TEST_F(DrawListTest, ShowsTheLiveObjectsOfTheLayerInViewBackToFront) {
    model("near", {0, 0, 5});
    model("far", {1, 0, 20}).color = {1, 1, 1, 0.5f};
    model("middle", {-1, 2, 10});
    model("ui", {0, 0, 10}, "UI");
    model("hidden", {0, 0, 12}).object().setActive(false);
    model("off", {0, 0, 12}).setEnabled(false);
    // The view is only 5 units high to each side and narrower across, so x = 40 lies far beyond
    // its edge.
    model("outside", {40, 0, 10});
    model("behind", {0, 0, -5});
    auto& label = scene().createObject("LvTxt");
    label.setLayer("Battle");
    label.setLocalPosition({0, 1, 15});
    auto& text = label.addComponent<engine::TextLabel3D>();
    text.text = "Level 3";
    text.size = 0.5f;

    engine::buildDrawList(scene(), *camera, list);
    ASSERT_EQ(list.items.size(), 4u);
    // Far, label, middle, near: meshes and labels are sorted together, not kind by kind.
    const float depths[] = {20, 15, 10, 5};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(list.items[i].depth, depths[i]);
    EXPECT_EQ(list.items[0].kind, engine::DrawKind::Mesh);
    EXPECT_FLOAT_EQ(list.items[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(list.items[0].world[3].x, 1);
    EXPECT_EQ(list.items[1].kind, engine::DrawKind::Label);
    EXPECT_EQ(list.items[1].text, "Level 3");
    EXPECT_NE(list.items[2].mesh, nullptr);
}

TEST_F(DrawListTest, RebuildingKeepsItsStorageAndParticlesShowWhilePlaying) {
    for (int i = 0; i < 10; ++i) model("m", {0, 0, 10.0f + static_cast<float>(i)});
    auto& fx = scene().createObject("Attack");
    fx.setLayer("Battle");
    fx.setLocalPosition({0, 0, 8});
    auto& ps = fx.addComponent<engine::ParticleSystem>();
    ps.count = 12;
    ps.lifetime = 0.5f;
    ps.play();
    engine::buildDrawList(scene(), *camera, list);
    // Ten models plus one item for each of the 12 particles.
    EXPECT_EQ(list.items.size(), 22u);
    const auto* storage = list.items.data();
    frames(60);  // the burst is over
    engine::buildDrawList(scene(), *camera, list);
    EXPECT_EQ(list.items.size(), 10u);
    // The shorter list fits in the old buffer, so an unchanged address shows that the rebuild did
    // not allocate a new one.
    EXPECT_EQ(list.items.data(), storage);
}

TEST_F(DrawListTest, CamerasDrawByDepth) {
    auto& ui = scene().createObject("UICamera").addComponent<engine::Camera>();
    // Lower depth draws first. The backdrop is created last yet must come out first, so creation
    // order cannot pass for the right answer.
    ui.depth = 1;
    auto& back = scene().createObject("Backdrop").addComponent<engine::Camera>();
    back.depth = -1;
    std::vector<engine::Camera*> order;
    engine::camerasInDrawOrder(scene(), order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], &back);
    EXPECT_EQ(order[1], camera);
    EXPECT_EQ(order[2], &ui);
}

TEST_F(DrawListTest, EqualDepthsKeepTheirOrderWhenOthersComeAndGo) {
    auto& first = model("first", {0, 0, 10});
    model("a", {0.5f, 0, 10});
    model("b", {-0.5f, 0, 10});
    // Which of a and b is drawn first (by their x).
    auto aFirst = [&] {
        for (const auto& item : list.items)
            if (item.world[3].x != 0) return item.world[3].x > 0;
        return false;
    };
    engine::buildDrawList(scene(), *camera, list);
    const bool before = aFirst();
    // Removing an item shifts the places of a and b in the list, where a sort that leaves ties
    // open could swap them. The test does not fix which comes first, only that the answer stays
    // the same.
    first.setEnabled(false);
    engine::buildDrawList(scene(), *camera, list);
    // Stops here if either model is absent, since aFirst() would then still return an answer.
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(aFirst(), before);
    first.setEnabled(true);
    engine::buildDrawList(scene(), *camera, list);
    EXPECT_EQ(aFirst(), before);
}
