#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/camera.h"
#include "harness/engine_fixture.h"
#include "ui_builder.h"

using engine::RectTransform;
using engine::SceneObject;
using engine::ScreenInfo;
using engine::ScreenRect;

namespace {

class LayoutTest : public fenroot::test::EngineFixture {
  protected:
    void setScreen(int w, int h) {
        ScreenInfo s;
        s.width = w;
        s.height = h;
        s.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        backend().setScreen(s);
    }
};

void expectRect(const ScreenRect& got, const ScreenRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

struct LayoutCase {
    const char* name;
    std::function<SceneObject&(engine::Scene&, SceneObject& canvas)> build;
    ScreenRect portrait;  // 720x1280: one pixel per canvas unit
    ScreenRect tall;      // 1080x2400: 1.5 pixels per unit, canvas 720x1600
};

TEST_F(LayoutTest, RectanglesFollowAnchorsOffsetsPivotAndScaleOnTwoAspects) {
    using fenroot::test::makeNode;
    const LayoutCase cases[] = {
        {"centred fixed size",
         [](engine::Scene& s, SceneObject& c) -> SceneObject& {
             return makeNode(s, c, "box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
         },
         {260, 590, 200, 100},
         {390, 1125, 300, 150}},
        {"stretched with margins",
         [](engine::Scene& s, SceneObject& c) -> SceneObject& {
             return makeNode(s, c, "panel", {0, 0}, {1, 1}, {10, 20}, {-30, -40});
         },
         {10, 20, 680, 1220},
         {15, 30, 1020, 2310}},
        {"top-left corner, pivot at the corner, set through position and size",
         [](engine::Scene& s, SceneObject& c) -> SceneObject& {
             auto& o = makeNode(s, c, "rank", {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 1});
             auto* rt = o.getComponent<RectTransform>();
             rt->setSizeDelta({100, 50});
             rt->setAnchoredPosition({20, -30});
             return o;
         },
         {20, 1200, 100, 50},
         {30, 2280, 150, 75}},
        {"child on the corner of a half-scaled parent",
         [](engine::Scene& s, SceneObject& c) -> SceneObject& {
             auto& parent = makeNode(s, c, "frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -200}, {200, 200});
             parent.setLocalScale({0.5f, 0.5f, 1});
             return makeNode(s, parent, "badge", {1, 1}, {1, 1}, {-50, -50}, {50, 50});
         },
         {435, 715, 50, 50},
         {652.5f, 1312.5f, 75, 75}},
    };
    for (const auto& c : cases) {
        auto& canvas = fenroot::test::makeCanvas(scene());
        auto* rt = c.build(scene(), canvas).getComponent<RectTransform>();
        setScreen(720, 1280);
        expectRect(rt->screenRect(), c.portrait, std::string(c.name) + " at 720x1280");
        setScreen(1080, 2400);
        expectRect(rt->screenRect(), c.tall, std::string(c.name) + " at 1080x2400");
        scene().destroy(canvas);
        frames(1);
    }
}

TEST_F(LayoutTest, CanvasKeepsTheWholeReferenceAreaOnScreen) {
    auto& canvas = *fenroot::test::makeCanvas(scene()).getComponent<engine::Canvas>();
    struct {
        int w, h;
        float scale;
        glm::vec2 size;
    } screens[] = {{720, 1280, 1.0f, {720, 1280}},
                   {1080, 2400, 1.5f, {720, 1600}},
                   {1280, 720, 0.5625f, {1280 / 0.5625f, 1280}},
                   {360, 640, 0.5f, {720, 1280}}};
    for (const auto& s : screens) {
        setScreen(s.w, s.h);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(), s.scale) << s.w << "x" << s.h;
        EXPECT_NEAR(canvas.size().x, s.size.x, 1e-2) << s.w << "x" << s.h;
        EXPECT_NEAR(canvas.size().y, s.size.y, 1e-2) << s.w << "x" << s.h;
    }
}

TEST_F(LayoutTest, LocalPositionFollowsTheLayoutAndMovesTheRectangle) {
    auto& canvas = fenroot::test::makeCanvas(scene());
    auto& rank =
        fenroot::test::makeNode(scene(), canvas, "rank", {0, 1}, {0, 1}, {20, -80}, {120, -30}, {0, 1});
    auto* rt = rank.getComponent<RectTransform>();
    canvas.getComponent<engine::Canvas>()->layout();
    // The pivot (the rectangle's top-left corner at 20, 1250) relative to the canvas centre.
    EXPECT_FLOAT_EQ(rank.localPosition().x, 20 - 360);
    EXPECT_FLOAT_EQ(rank.localPosition().y, 1250 - 640);

    // Moving the node's local position (code or an animation) moves its rectangle by as much.
    rank.setLocalPosition(rank.localPosition() + glm::vec3(5, -10, 0));
    expectRect(rt->screenRect(), {25, 1190, 100, 50}, "after a local move");
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 25);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -40);

    // Re-parenting keeps the place on screen.
    auto& holder =
        fenroot::test::makeNode(scene(), canvas, "holder", {0.5f, 0.5f}, {0.5f, 0.5f}, {-10, -10}, {10, 10});
    canvas.getComponent<engine::Canvas>()->layout();
    rank.setParent(&holder, true);
    expectRect(rt->screenRect(), {25, 1190, 100, 50}, "after re-parenting with its world place");
    EXPECT_FLOAT_EQ(rank.position().x, canvas.transformPoint({25 - 360, 1240 - 640, 0}).x);

    // A node placed by code right after creation, before any layout, is offset by that position.
    auto& tip =
        fenroot::test::makeNode(scene(), canvas, "tip", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20});
    tip.setLocalPosition({0, -45, 0});
    expectRect(tip.getComponent<RectTransform>()->screenRect(), {310, 575, 100, 40}, "placed before layout");
}

}  // namespace

namespace {

TEST_F(LayoutTest, CanvasSitsInItsCameraScaledToFillTheScreen) {
    auto& camObject = scene().createObject("UICamera");
    camObject.setLocalPosition({3, -2, -10});
    auto& camera = camObject.addComponent<engine::Camera>();
    camera.cullingLayer = "UI";
    camera.size = 6.4f;
    auto& canvasObject = fenroot::test::makeCanvas(scene());  // on the "UI" layer
    auto& canvas = *canvasObject.getComponent<engine::Canvas>();
    auto& button =
        fenroot::test::makeNode(scene(), canvasObject, "btn", {1, 0}, {1, 0}, {-150, 40}, {-50, 100});

    for (auto [w, h, scale] : {std::tuple{720, 1280, 0.01f}, std::tuple{1080, 2400, 0.008f}}) {
        setScreen(w, h);
        frames(1);
        EXPECT_NEAR(canvasObject.localScale().x, scale, 1e-6) << w << "x" << h;
        EXPECT_NEAR(canvasObject.position().z, -10 + canvas.planeDistance, 1e-4);
        // The node's world position, seen through the camera, is the centre of its screen rectangle.
        const ScreenRect r = button.getComponent<RectTransform>()->screenRect();
        const glm::vec2 seen = camera.worldToScreen(button.position());
        EXPECT_NEAR(seen.x, r.x + r.width / 2, 1e-2) << w << "x" << h;
        EXPECT_NEAR(seen.y, r.y + r.height / 2, 1e-2) << w << "x" << h;
    }
    // Zooming the UI camera out grows the canvas with it: the UI keeps its size on screen.
    camera.size = 12.8f;
    frames(1);
    EXPECT_NEAR(canvasObject.localScale().x, 0.016f, 1e-6);
}

}  // namespace
