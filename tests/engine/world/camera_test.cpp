/*
 * Checks that screen pixels, world points, view and projection matrices and canvas placement agree
 * with one another for orthographic cameras. Cameras are built in the fixture's scene through one
 * helper, and each result is compared with hand-worked numbers, with its own inverse, or with a
 * second camera in the same state. Calls that pass no screen rest on the fixture's 720x1280 one.
 * Loops that build a camera per case destroy it and run a frame before the next case starts.
 */
#include "engine/world/camera.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/world/canvas_space.h"
#include "harness/engine_fixture.h"

namespace {
class CameraTest : public fenroot::test::EngineFixture {
  protected:
    // The scene owns the camera, so the reference is good only until its object is destroyed. The
    // default tag makes the camera eligible for Camera::main(); tests that must not have a main
    // camera pass "Untagged".
    engine::Camera& makeCamera(glm::vec3 pos, glm::vec3 rot, float size, const char* tag = "MainCamera") {
        auto& o = scene().createObject("Camera");
        o.setTag(tag);
        o.setLocalPosition(pos);
        o.setLocalEulerAngles(rot);
        auto& c = o.addComponent<engine::Camera>();
        c.size = size;
        return c;
    }
};

// A failure is reported at these lines rather than at the caller's, so looped callers need a
// SCOPED_TRACE to tell which case failed.
void expectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}
}  // namespace

TEST_F(CameraTest, ScreenPointsMapToTheViewAtADepth) {
    // 720x1280 portrait: half height 5 means half width 5 * 720 / 1280 = 2.8125.
    struct Case {
        // World is the point 10 units in front of the camera. For the camera at (3, 1, -10), pixel
        // (0, 0) gives x 3 - 2.8125, y 1 - 5 = -4 and z -10 + 10 = 0. For the 0.9 case, y is (2 *
        // 0.9 - 1) * 5 = 4.
        glm::vec3 pos, rot;
        glm::vec2 screen;
        glm::vec3 world;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0}, {-2.8125f, -5, 10}},
        {{0, 0, 0}, {0, 0, 0}, {720, 1280}, {2.8125f, 5, 10}},
        {{0, 0, 0}, {0, 0, 0}, {360, 640}, {0, 0, 10}},
        // The field's top edge: 0.9 of the height.
        {{0, 0, 0}, {0, 0, 0}, {720, 0.9f * 1280}, {2.8125f, 4, 10}},
        {{3, 1, -10}, {0, 0, 0}, {0, 0}, {3 - 2.8125f, -4, 0}},
        // Turned about y: the camera looks along -z and screen right is world -x.
        {{0, 0, 0}, {0, 180, 0}, {720, 1280}, {-2.8125f, 5, -10}},
    };
    for (const Case& c : cases) {
        auto& cam = makeCamera(c.pos, c.rot, 5);
        SCOPED_TRACE(testing::Message()
                     << "screen " << c.screen.x << "," << c.screen.y << " rot y " << c.rot.y);
        expectNear(cam.screenToWorld(c.screen.x, c.screen.y, 10), c.world);
        // The way back must undo screenToWorld. A pixel is 10 / 1280 = 0.0078 world units here, so
        // the two tolerances are about equally strict.
        const glm::vec2 back = cam.worldToScreen(c.world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
        scene().destroy(cam.object());
        frames(1);
    }
}

TEST_F(CameraTest, MainIsTheLiveCameraTaggedMainCamera) {
    EXPECT_EQ(engine::Camera::main(), nullptr);
    // Created before the tagged camera, so a main() that simply took the first camera would fail
    // here.
    auto& ui = makeCamera({0, 0, 0}, {0, 0, 0}, 130, "Untagged");
    auto& battle = makeCamera({0, 0, 0}, {0, 0, 0}, 5);
    EXPECT_EQ(engine::Camera::main(), &battle);
    // Deactivating the object is enough to lose the role, and the untagged camera must not step in
    // for it.
    battle.object().setActive(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    battle.object().setActive(true);
    EXPECT_EQ(engine::Camera::main(), &battle);
    EXPECT_EQ(engine::Camera::allCameras(scene()).size(), 2u);
    EXPECT_EQ(engine::Camera::allCameras(scene())[0], &ui);
}

TEST_F(CameraTest, ProjectionAndScreenMatricesAgree) {
    auto& cam = makeCamera({1, 2, -3}, {10, 20, 30}, 7);
    const engine::ScreenInfo s = engine::currentScreen();
    const glm::vec3 p = cam.screenToWorld(100, 900, 25);
    // The aspect ratio has to be that of the current screen, or x would not come back to 100. The
    // result is used without dividing by w, which holds because the projection is orthographic.
    const glm::vec4 ndc = cam.projectionMatrix(720.0f / 1280.0f) * cam.viewMatrix() * glm::vec4(p, 1);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * static_cast<float>(s.width), 100, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * static_cast<float>(s.height), 900, 1e-2f);
    const glm::vec4 px = cam.worldToScreenMatrix(s) * glm::vec4(p, 1);
    // The screen matrix carries the distance along the view in z, so the depth given to
    // screenToWorld comes back unchanged.
    EXPECT_NEAR(px.z, 25, 1e-3f);
}

TEST(CanvasSpace, ScaleFactorKeepsTheReferenceOnScreen) {
    struct Case {
        int w, h;
        // The factor is the smaller of w / 720 and h / 1280: 1280x720 gives min(1.78, 0.5625) =
        // 0.5625, and 1080x1280 is held at 1 by its height. A width of zero gives 1 instead of a
        // zero scale.
        float factor;
    } cases[] = {{720, 1280, 1},  {1440, 2560, 2},      {1080, 1920, 1.5f},
                 {1080, 1280, 1}, {1280, 720, 0.5625f}, {0, 1280, 1}};
    for (const Case& c : cases) {
        const engine::ScreenInfo s{c.w, c.h, {0, 0, float(c.w), float(c.h)}};
        EXPECT_NEAR(engine::canvasScaleFactor(s), c.factor, 1e-4f) << c.w << "x" << c.h;
    }
}

TEST_F(CameraTest, TheUiCanvasIsPlacedAsCanvasSpaceSays) {
    // Far from the origin, so a canvas that was never moved to its camera would fail the position
    // check.
    auto& cam = makeCamera({1000, 0, 0}, {0, 0, 0}, 130, "Untagged");
    cam.cullingLayer = "UI";
    auto& root = scene().createObject("Canvas");
    root.setLayer("UI");
    root.addComponent<engine::Canvas>();
    for (float size : {130.0f, 270.0f}) {
        cam.size = size;
        // The canvas takes up the camera's new size during a frame, so its transform is read only
        // after one has run.
        frames(1);
        const engine::CanvasPlacement p = engine::placeCanvas(cam, engine::currentScreen());
        EXPECT_NEAR(root.localScale().x, p.worldScale, 1e-6f) << size;
        EXPECT_NEAR(glm::length(root.position() - p.position), 0, 1e-3f) << size;
    }
}

TEST_F(CameraTest, CanvasFillsTheUiCameraWhateverItsSize) {
    const engine::ScreenInfo s{1080, 1920, {0, 0, 1080, 1920}};
    for (float size : {130.0f, 270.0f}) {
        auto& cam = makeCamera({0, 0, -50}, {0, 0, 0}, size, "Untagged");
        const engine::CanvasPlacement canvas = engine::placeCanvas(cam, s);
        // The view is 2 * size high and the canvas must span it. At 1.5 pixels per unit, 1920
        // pixels make 1280 units, so size 130 gives 260 / 1280 = 0.203125.
        EXPECT_NEAR(canvas.worldScale, 2 * size / canvas.size.y, 1e-5f);
        // The canvas's top-right corner, placed in the world, is the screen's top-right corner.
        const glm::vec3 corner = canvas.position + canvas.worldScale * glm::vec3(canvas.size * 0.5f, 0);
        const glm::vec2 px = cam.worldToScreen(corner, s);
        EXPECT_NEAR(px.x, 1080, 1e-2f);
        EXPECT_NEAR(px.y, 1920, 1e-2f);
        // Canvas units to pixels do not depend on the camera's size.
        const glm::vec2 p = engine::canvasToScreen(canvas, s, {-200, 0});
        // Canvas coordinates start at the centre: 540 - 300 = pixel 240, for both camera sizes.
        EXPECT_NEAR(p.x, 540 - 200 * 1.5f, 1e-3f);
        const glm::vec2 q = engine::screenToCanvas(canvas, s, p);
        EXPECT_NEAR(q.x, -200, 1e-3f);
        scene().destroy(cam.object());
        frames(1);
    }
}

// The camera keeps its matrices between calls. A camera asked before and after a change must answer
// exactly as a twin that is asked only after it: whatever moved (the camera, its parent, its turn),
// zoomed or whichever screen is asked about.
TEST_F(CameraTest, KeptMatricesFollowEveryChangeOfPlacementSizeAndScreen) {
    const engine::ScreenInfo portrait{}, wide{1280, 720, {0, 0, 1280, 720}};
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(engine::Camera&);
        const engine::ScreenInfo* screen;
    } cases[] = {
        {"nothing", [](engine::Camera&) {}, &portrait},
        {"moved",
         [](engine::Camera& c) {
             c.object().setLocalPosition({4, -2, -7});
         },
         &portrait},
        {"turned",
         [](engine::Camera& c) {
             c.object().setLocalEulerAngles({0, 180, 15});
         },
         &portrait},
        {"scaled",
         [](engine::Camera& c) {
             c.object().setLocalScale({2, 3, 4});
         },
         &portrait},
        {"its parent moved",
         [](engine::Camera& c) {
             // Nothing on the camera's own object is touched here, so watching only its local
             // placement would miss the change.
             c.object().parent()->setLocalPosition({-3, 5, 1});
         },
         &portrait},
        {"its parent turned",
         [](engine::Camera& c) {
             c.object().parent()->setLocalEulerAngles({30, 0, 0});
         },
         &portrait},
        {"put under another parent",
         [](engine::Camera& c) {
             auto& other = c.object().scene().createObject("Other");
             other.setLocalPosition({9, 9, 9});
             c.object().setParent(&other, false);
         },
         &portrait},
        {"zoomed", [](engine::Camera& c) { c.size = 9; }, &portrait},
        {"another screen", [](engine::Camera&) {}, &wide},
    };
    auto& rig = scene().createObject("Rig");
    rig.setLocalPosition({1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& cam = makeCamera({0.5f, 0.25f, -10}, {0, 0, 5}, 5, "Untagged");
        cam.object().setParent(&rig, false);
        // In the last case the warm-up below asks about portrait and the checks ask about wide, so
        // matrices kept for one screen must not answer for the other.
        const engine::ScreenInfo& s = *c.screen;
        // Asked once, so that everything is kept, then changed.
        (void)cam.screenToWorld(100, 200, 10, portrait);
        (void)cam.worldToScreen({1, 1, 1}, portrait);
        c.change(cam);
        // The twin: the same placement and size, never asked before.
        auto& twinObject = scene().createObject("Twin");
        // Taken after the change, so the twin also lands under the new parent. The parent is set
        // before the local values are copied, so whatever setParent does to them is overwritten.
        twinObject.setParent(cam.object().parent(), false);
        twinObject.setLocalPosition(cam.object().localPosition());
        twinObject.setLocalEulerAngles(cam.object().localEulerAngles());
        twinObject.setLocalScale(cam.object().localScale());
        auto& twin = twinObject.addComponent<engine::Camera>();
        twin.size = cam.size;
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(100, 200), glm::vec2(720, 1280)})
            EXPECT_EQ(cam.screenToWorld(p.x, p.y, 10, s), twin.screenToWorld(p.x, p.y, 10, s));
        // Exact equality is intended: both cameras do the same arithmetic on the same inputs, so
        // even a small difference means a kept value was stale.
        EXPECT_EQ(cam.worldToScreen({1, 1, 1}, s), twin.worldToScreen({1, 1, 1}, s));
        EXPECT_EQ(cam.viewMatrix(), twin.viewMatrix());
        EXPECT_EQ(cam.worldToScreenMatrix(s), twin.worldToScreenMatrix(s));
        EXPECT_EQ(cam.forward(), twin.forward());
        scene().destroy(cam.object());
        scene().destroy(twinObject);
        // The rig outlives the cases and two of them change it, so it is put back for the next
        // one.
        rig.setLocalPosition({1, 2, 3});
        rig.setLocalEulerAngles({0, 0, 0});
        frames(1);
    }
}
