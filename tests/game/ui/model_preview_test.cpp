// Model previews: each slot holds exactly one model after every change, the right slot stays empty
// past the last level, and every single preview follows its event.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/core/GameEvents.h"
#include "game/ui/SingleModelUI.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

engine::SceneObject& slotNode(GameHarness& h, engine::SceneObject& parent, const char* name) {
    return h.scene().createObject(name, &parent);
}

TEST(ModelPreview, TopPreviewHoldsOneModelPerSlotAndNothingPastTheTop) {
    GameHarness h;
    auto& root = h.scene().createObject("preview", h.find("Canvas"));
    auto& left = slotNode(h, root, "left");
    auto& right = slotNode(h, root, "right");
    auto& top = root.addComponent<TopModelUI>();
    top.leftModelParent = &left;
    top.RightModelParent = &right;
    auto& bus = h.engine().events();
    for (int level = 1; level <= 4; ++level) {  // several rises within one frame, then one per frame
        bus.broadcast(GameEvents::ChangeLeftModel, level);
        bus.broadcast(GameEvents::ChangeRightModel, level + 1);
    }
    EXPECT_EQ(left.childCount(), 1u);
    EXPECT_EQ(right.childCount(), 1u);
    h.frames(1);
    bus.broadcast(GameEvents::ChangeLeftModel, 20);
    bus.broadcast(GameEvents::ChangeRightModel, 21);
    h.frames(1);
    ASSERT_EQ(left.childCount(), 1u);
    EXPECT_EQ(right.childCount(), 0u);
    const engine::SceneObject& model = left.child(0);
    EXPECT_EQ(model.localPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(model.localScale(), glm::vec3(1, 1, 1));
    EXPECT_EQ(model.localEulerAngles(), glm::vec3(0, 135, 0));
}

TEST(ModelPreview, EverySinglePreviewFollowsTheMiddleModel) {
    GameHarness h;
    std::vector<engine::SceneObject*> slots;
    for (const char* name : {"a", "b"}) {
        auto& node = h.scene().createObject(name, h.find("Canvas"));
        auto& slot = slotNode(h, node, "slot");
        node.addComponent<SingleModelUI>().middleModelParent = &slot;
        slots.push_back(&slot);
    }
    EXPECT_TRUE(h.logged("Finish"));
    h.engine().events().broadcast(GameEvents::ChangeMiddleModel, 5);
    h.engine().events().broadcast(GameEvents::ChangeMiddleModel, 6);
    h.frames(1);
    for (auto* slot : slots) EXPECT_EQ(slot->childCount(), 1u);
}

TEST(ModelPreview, FitCancelsTheCanvasScale) {
    GameHarness h;
    h.frames(1);  // the canvas takes its scale in its first late update
    auto& node = h.scene().createObject("preview", h.find("Canvas"));
    node.addComponent<SingleModelUI>();
    h.frames(1);
    const glm::vec3 canvasScale = h.find("Canvas")->localScale();
    ASSERT_NE(canvasScale.x, 1.0f);
    EXPECT_NEAR(node.localScale().x * canvasScale.x, 1.0f, 1e-4f);
    EXPECT_NEAR(node.localScale().y * canvasScale.y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace fenroot::test
