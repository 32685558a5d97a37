// Model previews: each slot holds exactly one model after every change, the right slot stays empty
// past the last level, and every single preview follows its event.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/battle/CameraManager.h"
#include "game/core/GameEvents.h"
#include "game/ui/SingleModelUI.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

// Makes an empty child for a preview to put its model in. The test must assign it to the preview's
// parent field itself; nothing here connects it by name.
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
    // Counted before a frame has run, after four changes to each slot. Replaced models must leave
    // the slot at once, not merely wait for destruction at the end of the frame.
    EXPECT_EQ(left.childCount(), 1u);
    EXPECT_EQ(right.childCount(), 1u);
    h.frames(1);
    // Level 20 is the last one with a model. The left slot swaps to it as usual, while 21 on the
    // right must remove the old model and put nothing in its place.
    bus.broadcast(GameEvents::ChangeLeftModel, 20);
    bus.broadcast(GameEvents::ChangeRightModel, 21);
    h.frames(1);
    ASSERT_EQ(left.childCount(), 1u);
    EXPECT_EQ(right.childCount(), 0u);
    const engine::SceneObject& model = left.child(0);
    // A model is placed at the slot's origin at unit scale and turned by 135 degrees about the y
    // axis.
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
        // The slot is handed over only after addComponent has returned, so it must be set before
        // the first broadcast.
        node.addComponent<SingleModelUI>().middleModelParent = &slot;
        slots.push_back(&slot);
    }
    EXPECT_TRUE(h.logged("Finish"));
    h.engine().events().broadcast(GameEvents::ChangeMiddleModel, 5);
    // The second change comes with no frame in between, so each slot has to drop the model for
    // level 5 before it takes the one for level 6.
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
    // With a canvas scale of 1, an unfitted preview would pass the checks below too, so this makes
    // sure they prove something.
    ASSERT_NE(canvasScale.x, 1.0f);
    // The preview's scale is the reciprocal of its canvas's: under a canvas at 0.5 it would have
    // to be 2, giving a product of 1.
    EXPECT_NEAR(node.localScale().x * canvasScale.x, 1.0f, 1e-4f);
    EXPECT_NEAR(node.localScale().y * canvasScale.y, 1.0f, 1e-4f);
}

// The previews keep the canvas they found from frame to frame. After each change between two
// frames, a preview that has been fitting all along must sit exactly as one that starts now.
TEST(ModelPreview, AKeptFitMatchesAFreshOneAfterEveryChange) {
    // The changes are plain function pointers, so their lambdas can capture nothing and must reach
    // all they touch through the three parameters.
    struct Case {
        const char* what;
        void (*change)(GameHarness&, engine::SceneObject& holder, engine::SceneObject& preview);
    } cases[] = {
        {"the zoom changed",
         [](GameHarness& h, engine::SceneObject&, engine::SceneObject&) {
             CameraManager::Instance()->SetCameraRatio(4);
             h.advance(1.0);
         }},
        {"the window was resized",
         [](GameHarness& h, engine::SceneObject&, engine::SceneObject&) {
             h.backend().setScreen({1080, 1920, {0, 0, 1080, 1920}});
         }},
        {"a banner took a strip of the screen",
         [](GameHarness& h, engine::SceneObject&, engine::SceneObject&) {
             // The usable area starts 100 pixels in and is 1180 high, which is the screen's 1280
             // less the strip.
             h.backend().setScreen({720, 1280, {0, 100, 720, 1180}});
         }},
        {"code scaled the preview",
         [](GameHarness&, engine::SceneObject&, engine::SceneObject& preview) {
             // This overwrites the fit's own result while the canvas stays as it was, so watching
             // the canvas alone would not be enough to put it right.
             preview.setLocalScale({2, 2, 2});
         }},
        {"code scaled the canvas",
         [](GameHarness&, engine::SceneObject& holder, engine::SceneObject&) {
             // The holder's parent is the Inner canvas, the one the preview is fitted to.
             holder.parent()->setLocalScale({3, 3, 3});
         }},
        {"moved into another canvas",
         [](GameHarness& h, engine::SceneObject&, engine::SceneObject& preview) {
             preview.setParent(h.find("Overlay"), false);
         }},
        {"a canvas was put on the way up",
         [](GameHarness&, engine::SceneObject& holder, engine::SceneObject&) {
             // The holder is the preview's direct parent, so the new canvas is nearer than the one
             // the preview has kept and must take its place.
             holder.addComponent<engine::Canvas>();
         }},
        {"a canvas was put on the way up where another component had gone",
         [](GameHarness& h, engine::SceneObject& holder, engine::SceneObject&) {
             // One component leaves and one arrives, so the holder has as many as before. A
             // preview that only compared component counts would miss the new canvas.
             h.scene().destroy(*holder.getComponent<engine::CanvasGroup>());
             h.frames(1);  // gone from the list once the frame ends
             holder.addComponent<engine::Canvas>();
         }},
        {"its canvas went and an outer one took over",
         [](GameHarness& h, engine::SceneObject& holder, engine::SceneObject&) {
             // Only the Canvas component goes. The Inner object stays in the chain, and the search
             // has to pass through it to reach the canvas on Outer.
             h.scene().destroy(*holder.parent()->getComponent<engine::Canvas>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        // Canvases take their scale in their own late update, before the previews made after them.
        auto& overlay = h.scene().createObject("Overlay");
        overlay.setLayer("UI");
        overlay.addComponent<engine::Canvas>().referenceResolution = {1080, 1920};
        auto& outer = h.scene().createObject("Outer");
        outer.setLayer("UI");
        // Outer's reference size is half of Overlay's, 540 by 960 against 1080 by 1920, so that
        // the two canvases do not ask for the same fit.
        outer.addComponent<engine::Canvas>().referenceResolution = {540, 960};
        auto& inner = h.scene().createObject("Inner", &outer);
        inner.setLayer("UI");
        inner.addComponent<engine::Canvas>();
        auto& holder = h.scene().createObject("holder", &inner);
        holder.addComponent<engine::CanvasGroup>();
        auto& preview = h.scene().createObject("preview", &holder);
        preview.addComponent<TopModelUI>();
        // The preview must have found its canvas and fitted itself before the change. Otherwise it
        // would be as new as the one it is compared with.
        h.frames(2);
        c.change(h, holder, preview);
        // The parent is read after the change, so the fresh preview also lands under Overlay in
        // the case that moves the old one.
        auto& fresh = h.scene().createObject("fresh", preview.parent());
        fresh.addComponent<TopModelUI>();
        // Two frames are compared, so a kept fit may neither lag a frame behind nor drift away
        // after a correct first one.
        for (int frame = 0; frame < 2; ++frame) {
            h.frames(1);
            EXPECT_EQ(preview.localScale(), fresh.localScale()) << "frame " << frame;
        }
        // Two previews that never fitted themselves would also agree with each other, at scale 1.
        // This rules that out.
        EXPECT_NE(preview.localScale(), glm::vec3(1, 1, 1)) << "a canvas encloses it";
    }
}

}  // namespace
}  // namespace fenroot::test
