#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_layout.h"
#include "engine/world/camera.h"
#include "harness/engine_fixture.h"
#include "layout_check.h"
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

namespace {

// A small canvas: a stretched panel with a card, a badge on the card's corner and a pin on the
// badge's corner, a node without a rectangle (a point) carrying a tag, and a drawer with an item in
// it, which the tests hide once it was laid out. Every node but the panel, the point and the drawer
// shows an image that takes touches.
struct Tree {
    SceneObject* canvas;
    SceneObject* panel;
    SceneObject* card;
    SceneObject* badge;
    SceneObject* pin;
    SceneObject* point;
    SceneObject* tag;
    SceneObject* drawer;
    SceneObject* item;

    static RectTransform& rect(SceneObject* o) { return *o->getComponent<RectTransform>(); }

    explicit Tree(engine::Scene& scene) {
        using fenroot::test::makeBox;
        using fenroot::test::makeNode;
        canvas = &fenroot::test::makeCanvas(scene);
        panel = &makeNode(scene, *canvas, "panel", {0, 0}, {1, 1}, {20, 40}, {-20, -40});
        card = &makeBox(scene, *panel, "card", {0, 100}, {300, 200});
        badge = &makeNode(scene, *card, "badge", {1, 1}, {1, 1}, {-30, -30}, {30, 30});
        badge->addComponent<engine::Image>();
        pin = &makeNode(scene, *badge, "pin", {1, 1}, {1, 1}, {-10, -10}, {10, 10});
        pin->addComponent<engine::Image>();
        point = &scene.createObject("point", panel);
        point->setLocalPosition({-150, -300, 0});
        tag = &makeBox(scene, *point, "tag", {0, 0}, {80, 40});
        drawer = &makeNode(scene, *canvas, "drawer", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        item = &makeBox(scene, *drawer, "item", {100, -400}, {100, 100});
    }
};

glm::vec2 centreFromScratch(const SceneObject& o) {
    float k = 1;
    const engine::UiFrame f = engine::UiLayout::resolve(o, &k);
    const ScreenRect r = engine::UiLayout::toScreen(f, k);
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

class LayoutFollowsChanges : public LayoutTest {
  public:
    using LayoutTest::backend;
    using LayoutTest::frames;
    using LayoutTest::scene;
    using LayoutTest::setScreen;
};

// The tree under test and a twin that takes the same changes and is laid out from scratch before
// it is compared (its canvas switched off and on forgets every frame it kept). The twin takes no
// touches. A touch on the tree under test comes first, at the twin's place for the target: any
// drawing or working out of a frame writes local positions, which would mark what it wrote.
void expectLikeTheTwin(engine::Engine& eng, Tree& tree, Tree& twin, SceneObject* Tree::*target,
                       const std::string& what) {
    auto& fresh = *twin.canvas->getComponent<engine::Canvas>();
    fresh.setEnabled(false);
    fresh.setEnabled(true);
    EXPECT_EQ(eng.eventSystem().raycast(centreFromScratch(*(twin.*target))), tree.*target) << what;

    engine::UiDrawList list;
    engine::buildUiDrawList(eng.scene(), list);
    std::vector<const engine::UiDrawItem*> drawn, wanted;
    for (const auto& item : list.items) (item.canvas == &fresh ? wanted : drawn).push_back(&item);
    ASSERT_EQ(drawn.size(), wanted.size()) << what;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const engine::UiDrawItem& got = *drawn[i];
        const engine::UiDrawItem& want = *wanted[i];
        ASSERT_EQ(got.object->name(), want.object->name()) << what;
        fenroot::test::expectPlaced(got, want.rect, want.rotation, want.pivot,
                                    what + ": " + got.object->name());
    }
}

// Each kind of change a layout reads, made after the canvas was laid out: the very next touch and
// drawing see it (before any layout ran), and so do the frames after it.
TEST_F(LayoutFollowsChanges, EveryKindOfChangeMovesWhatIsDrawnAndHitAtOnce) {
    using Test = LayoutFollowsChanges;
    struct Case {
        const char* name;
        SceneObject* Tree::*target;  // a node that moves, touched at its new place
        std::function<void(Tree&)> change;
        std::function<void(Test&)> screen = [](Test&) {};  // what changes for both trees, first
    };
    const Case cases[] = {
        {"offsets", &Tree::card,
         [](Tree& t) {
             Tree::rect(t.card).setOffsets({-200, 0}, {0, 80});
         }},
        {"anchors of the parent", &Tree::badge,
         [](Tree& t) {
             Tree::rect(t.panel).setAnchors({0, 0}, {0.5f, 1});
         }},
        {"pivot (the child of a scaled node turns about it)", &Tree::badge,
         [](Tree& t) {
             t.card->setLocalScale({0.5f, 0.5f, 1});
             Tree::rect(t.card).setPivot({0, 0});
         }},
        {"anchored position", &Tree::card,
         [](Tree& t) {
             Tree::rect(t.card).setAnchoredPosition({90, -210});
         }},
        {"size", &Tree::badge,
         [](Tree& t) {
             Tree::rect(t.card).setSizeDelta({500, 120});
         }},
        {"stretch", &Tree::card, [](Tree& t) { Tree::rect(t.card).stretch(); }},
        {"local position of the parent (an animation)", &Tree::badge,
         [](Tree& t) { t.panel->setLocalPosition(t.panel->localPosition() + glm::vec3(35, -60, 0)); }},
        {"scale of the parent", &Tree::badge,
         [](Tree& t) {
             t.card->setLocalScale({1.5f, 0.5f, 1});
         }},
        {"turn of the parent", &Tree::badge,
         [](Tree& t) {
             t.card->setLocalEulerAngles({0, 0, 30});
         }},
        {"local position of a point", &Tree::tag,
         [](Tree& t) {
             t.point->setLocalPosition({120, 250, 0});
         }},
        {"re-parented", &Tree::badge, [](Tree& t) { t.badge->setParent(t.panel, false); }},
        {"shown after a change inside it while hidden", &Tree::item,
         [](Tree& t) {
             Tree::rect(t.item).setOffsets({0, 300}, {50, 350});
             t.drawer->setActive(true);
         }},
        {"shown after the screen changed while hidden", &Tree::item,
         [](Tree& t) { t.drawer->setActive(true); },
         [](Test& test) {
             test.setScreen(1080, 2400);
             test.frames(1);
         }},
        {"a rectangle taken away (the badge becomes a point)", &Tree::pin,
         [](Tree& t) { t.badge->scene().destroy(Tree::rect(t.badge)); }},
        {"screen size", &Tree::card, [](Tree&) {}, [](Test& test) { test.setScreen(1080, 2400); }},
        {"safe area", &Tree::card, [](Tree&) {},
         [](Test& test) {
             ScreenInfo s;
             s.width = 720;
             s.height = 1280;
             s.safeArea = {0, 100, 720, 1180};
             test.backend().setScreen(s);
         }},
        {"reference resolution", &Tree::card,
         [](Tree& t) {
             t.canvas->getComponent<engine::Canvas>()->referenceResolution = {1080, 1440};
         }},
    };
    for (const auto& c : cases) {
        setScreen(720, 1280);
        Tree tree(scene()), twin(scene());
        twin.canvas->addComponent<engine::CanvasGroup>().blocksRaycasts = false;
        frames(1);
        tree.drawer->setActive(false);
        twin.drawer->setActive(false);
        frames(1);
        const glm::vec2 before = centreFromScratch(*(twin.*c.target));
        c.screen(*this);
        c.change(tree);
        c.change(twin);
        expectLikeTheTwin(eng(), tree, twin, c.target, std::string(c.name) + ", before any layout");
        EXPECT_GT(glm::length(centreFromScratch(*(twin.*c.target)) - before), 1.0f)
            << c.name << ": the change moves nothing";
        frames(1);
        expectLikeTheTwin(eng(), tree, twin, c.target, std::string(c.name) + ", a frame later");
        scene().destroy(*tree.canvas);
        scene().destroy(*twin.canvas);
        frames(1);
    }
}

// A canvas where nothing changed is not laid out again; a change lays out the node changed and what
// hangs under it, nothing else, every frame it happens.
TEST_F(LayoutFollowsChanges, OnlyWhatChangedIsLaidOutAgain) {
    Tree tree(scene());
    auto& canvas = *tree.canvas->getComponent<engine::Canvas>();
    frames(1);
    EXPECT_EQ(canvas.nodesLaidOut(), 8u) << "the first layout: every node";
    tree.drawer->setActive(false);
    frames(1);
    EXPECT_EQ(canvas.nodesLaidOut(), 0u) << "a steady canvas";

    struct Step {
        const char* name;
        std::function<void()> change;
        std::size_t laidOut;
    };
    const Step steps[] = {
        {"the card moves (card, badge, pin)",
         [&] { tree.card->setLocalPosition(tree.card->localPosition() + glm::vec3(5, 0, 0)); }, 3},
        {"the same value written again",
         [&] { Tree::rect(tree.card).setPivot(Tree::rect(tree.card).pivot()); }, 0},
        {"the badge's pivot (badge, pin)",
         [&] {
             Tree::rect(tree.badge).setPivot({1, 1});
         },
         2},
        {"the point turns (point, tag)",
         [&] {
             tree.point->setLocalEulerAngles({0, 0, 10});
         },
         2},
        {"a change inside the hidden drawer",
         [&] {
             Tree::rect(tree.item).setSizeDelta({10, 10});
         },
         0},
        {"the drawer shows (drawer, item)", [&] { tree.drawer->setActive(true); }, 2},
        {"a new node under the pin",
         [&] { scene().createObject("dot", tree.pin).addComponent<RectTransform>(); }, 1},
        {"the dot taken off the pin", [&] { tree.pin->child(0).setParent(tree.card, false); }, 1},
        {"the canvas itself moves",
         [&] {
             tree.canvas->setLocalPosition({0, 0, 50});
         },
         0},
        {"the screen turns (all nine)", [&] { setScreen(1280, 720); }, 9},
        {"the safe area shrinks (all nine)",
         [&] {
             ScreenInfo s;
             s.width = 1280;
             s.height = 720;
             s.safeArea = {0, 0, 1200, 720};
             backend().setScreen(s);
         },
         9},
        {"the reference resolution (all nine)",
         [&] {
             canvas.referenceResolution = {1080, 1920};
         },
         9},
    };
    for (const auto& s : steps) {
        s.change();
        frames(1);
        EXPECT_EQ(canvas.nodesLaidOut(), s.laidOut) << s.name;
        frames(1);
        EXPECT_EQ(canvas.nodesLaidOut(), 0u) << s.name << ": the frame after";
    }
}

}  // namespace

namespace {

// A 3D model shown in a slot of the UI: a point with parts under it (a body and a hand, points
// too) that its animation moves every frame, a hidden rectangle on the hand (a name tag shown on
// demand), and a spare rectangle elsewhere on the canvas.
struct ModelTree {
    SceneObject* canvas;
    SceneObject* slot;
    SceneObject* model;
    SceneObject* body;
    SceneObject* hand;
    SceneObject* nameTag;
    SceneObject* spare;

    explicit ModelTree(engine::Scene& scene) {
        using fenroot::test::makeBox;
        canvas = &fenroot::test::makeCanvas(scene);
        slot = &makeBox(scene, *canvas, "slot", {-200, 300}, {200, 200});
        model = &scene.createObject("model", slot);
        body = &scene.createObject("body", model);
        hand = &scene.createObject("hand", body);
        hand->setLocalPosition({40, 10, 0});
        nameTag = &makeBox(scene, *hand, "nameTag", {0, 60}, {120, 30});
        nameTag->setActive(false);
        spare = &fenroot::test::makeNode(scene, *canvas, "spare", {1, 0}, {1, 0}, {-120, 40}, {-30, 90});
    }

    // One frame of the model's animation.
    void animate(float t) const {
        model->setLocalEulerAngles({0, 10 * t, 0});
        body->setLocalPosition({0, 5 * std::sin(t), 0});
        hand->setLocalEulerAngles({0, 0, 20 * t});
    }
};

// What the layout writes (every local position, every rectangle's offsets) is what a layout from
// scratch of the twin writes. Read before anything draws or takes a touch: working out a frame to
// draw writes the local position too, which would hide what the layout missed.
void expectLaidOutLikeTheTwin(const SceneObject& got, const SceneObject& want, const std::string& what) {
    const std::string where = what + ": " + got.name();
    EXPECT_NEAR(got.localPosition().x, want.localPosition().x, 1e-3) << where;
    EXPECT_NEAR(got.localPosition().y, want.localPosition().y, 1e-3) << where;
    const auto* gr = got.getComponent<RectTransform>();
    const auto* wr = want.getComponent<RectTransform>();
    ASSERT_EQ(gr == nullptr, wr == nullptr) << where;
    if (gr) {
        EXPECT_NEAR(gr->offsetMin().x, wr->offsetMin().x, 1e-3) << where;
        EXPECT_NEAR(gr->offsetMin().y, wr->offsetMin().y, 1e-3) << where;
        EXPECT_NEAR(gr->offsetMax().x, wr->offsetMax().x, 1e-3) << where;
        EXPECT_NEAR(gr->offsetMax().y, wr->offsetMax().y, 1e-3) << where;
    }
    ASSERT_EQ(got.childCount(), want.childCount()) << where;
    for (std::size_t i = 0; i < got.childCount(); ++i)
        expectLaidOutLikeTheTwin(got.child(i), want.child(i), what);
}

// The model's animation costs the layout nothing, frame after frame; a rectangle that turns up
// inside the model (made there, put there, shown there, or a part that takes one) is laid out on
// the frame it does, and so is everything after it.
TEST_F(LayoutFollowsChanges, AModelInTheUiMovesFreelyAndWhatTurnsUpInsideItIsLaidOut) {
    using fenroot::test::makeBox;
    struct Case {
        const char* name;
        std::function<SceneObject&(ModelTree&)> change;  // gives the rectangle to be laid out
    };
    const Case cases[] = {
        {"a rectangle made on the hand",
         [](ModelTree& t) -> SceneObject& {
             return makeBox(t.hand->scene(), *t.hand, "badge", {-30, 45}, {40, 40});
         }},
        {"a rectangle put on the hand",
         [](ModelTree& t) -> SceneObject& {
             t.spare->setParent(t.hand, false);
             return *t.spare;
         }},
        {"the hidden name tag shown",
         [](ModelTree& t) -> SceneObject& {
             t.nameTag->setActive(true);
             return *t.nameTag;
         }},
        {"the hand takes a rectangle",
         [](ModelTree& t) -> SceneObject& {
             t.hand->addComponent<RectTransform>().setAnchoredPosition({25, -35});
             return *t.hand;
         }},
    };
    for (const auto& c : cases) {
        ModelTree tree(scene()), twin(scene());
        auto& canvas = *tree.canvas->getComponent<engine::Canvas>();
        auto& fresh = *twin.canvas->getComponent<engine::Canvas>();
        for (int f = 0; f < 4; ++f) {
            tree.animate(static_cast<float>(f));
            twin.animate(static_cast<float>(f));
            frames(1);
            if (f > 0) {
                EXPECT_EQ(canvas.nodesLaidOut(), 0u) << c.name << ": the animation, frame " << f;
            }
        }
        const SceneObject& target = c.change(tree);
        c.change(twin);
        const glm::vec3 placedBefore = target.localPosition();
        const glm::vec2 offsetBefore = target.getComponent<RectTransform>()->offsetMin();
        for (int f = 4; f < 6; ++f) {
            tree.animate(static_cast<float>(f));
            twin.animate(static_cast<float>(f));
            fresh.setEnabled(false);
            fresh.setEnabled(true);
            frames(1);
            expectLaidOutLikeTheTwin(*tree.canvas, *twin.canvas,
                                     std::string(c.name) + (f == 4 ? ", that frame" : ", a frame later"));
        }
        // The layout had something to do: the rectangle came into place, or took in its new parent.
        EXPECT_TRUE(glm::length(target.localPosition() - placedBefore) > 1.0f ||
                    glm::length(target.getComponent<RectTransform>()->offsetMin() - offsetBefore) > 1.0f)
            << c.name << ": the layout moves nothing";
        scene().destroy(*tree.canvas);
        scene().destroy(*twin.canvas);
        frames(1);
    }
}

}  // namespace

namespace {

// A hint on a canvas: a card (held by a point) with a finger that slides every frame, a label with a
// dot on it, and another node beside the hint; a second canvas to move things to.
struct HintTree {
    SceneObject* canvas;
    SceneObject* hint;
    SceneObject* holder;
    SceneObject* card;
    SceneObject* finger;
    SceneObject* label;
    SceneObject* dot;
    SceneObject* other;
    SceneObject* elsewhere;  // the root of another canvas

    explicit HintTree(engine::Scene& scene) {
        using fenroot::test::makeBox;
        canvas = &fenroot::test::makeCanvas(scene);
        hint = &makeBox(scene, *canvas, "hint", {0, -300}, {600, 200});
        holder = &scene.createObject("holder", hint);
        card = &makeBox(scene, *holder, "card", {-100, 0}, {300, 150});
        finger = &makeBox(scene, *card, "finger", {0, 20}, {40, 60});
        label = &makeBox(scene, *card, "label", {0, -50}, {200, 30});
        dot = &makeBox(scene, *label, "dot", {90, 0}, {10, 10});
        other = &makeBox(scene, *canvas, "other", {200, 400}, {100, 100});
        elsewhere = &fenroot::test::makeCanvas(scene, "elsewhere");
    }
    void slide(int frame) const { finger->setLocalPosition({150.0f * std::sin(0.04f * frame), 20, 0}); }
};

// A node whose children change every frame (an animated hint) keeps the changes below it to itself,
// and the canvas looks under it on its own: what is laid out is what a layout from scratch gives,
// whatever else changes meanwhile, above it, under it, beside it, or to it.
TEST_F(LayoutFollowsChanges, ANodeWhoseChildrenKeepChangingIsLaidOutLikeAnyOther) {
    using fenroot::test::makeBox;
    struct Step {
        const char* name;
        std::function<void(HintTree&)> change;
    };
    const Step steps[] = {
        {"the finger alone", [](HintTree&) {}},
        {"the finger alone, again", [](HintTree&) {}},
        {"the label's offsets",
         [](HintTree& t) {
             Tree::rect(t.label).setOffsets({-120, -70}, {80, -40});
         }},
        {"the dot on the label moves",
         [](HintTree& t) { t.dot->setLocalPosition(t.dot->localPosition() + glm::vec3(-30, 5, 0)); }},
        {"the card itself moves",
         [](HintTree& t) { t.card->setLocalPosition(t.card->localPosition() + glm::vec3(40, 0, 0)); }},
        {"the card grows",
         [](HintTree& t) {
             t.card->setLocalScale({1.5f, 1.5f, 1});
         }},
        {"the hint above it moves",
         [](HintTree& t) { t.hint->setLocalPosition(t.hint->localPosition() + glm::vec3(0, 60, 0)); }},
        {"the node beside the hint moves",
         [](HintTree& t) { t.other->setLocalPosition(t.other->localPosition() + glm::vec3(-25, 0, 0)); }},
        {"the card hidden, its label changed meanwhile",
         [](HintTree& t) {
             t.card->setActive(false);
             Tree::rect(t.label).setOffsets({-50, -20}, {50, 20});
         }},
        {"the card hidden, the dot moved meanwhile",
         [](HintTree& t) { t.dot->setLocalPosition(t.dot->localPosition() + glm::vec3(7, 7, 0)); }},
        {"the card shown", [](HintTree& t) { t.card->setActive(true); }},
        {"the finger alone, after the card showed", [](HintTree&) {}},
        {"the hint hidden", [](HintTree& t) { t.hint->setActive(false); }},
        {"the hint shown", [](HintTree& t) { t.hint->setActive(true); }},
        {"the finger alone, after the hint showed", [](HintTree&) {}},
        {"the point holding the card hidden, the label changed meanwhile",
         [](HintTree& t) {
             t.holder->setActive(false);
             Tree::rect(t.label).setOffsets({-60, -30}, {60, 0});
         }},
        {"the point holding the card shown", [](HintTree& t) { t.holder->setActive(true); }},
        {"a rectangle made on the card",
         [](HintTree& t) {
             makeBox(t.card->scene(), *t.card, "badge", {120, 60}, {30, 30});
         }},
        {"the card put under the other node", [](HintTree& t) { t.card->setParent(t.other, false); }},
        {"the finger alone, under the other node", [](HintTree&) {}},
        {"the card put on another canvas", [](HintTree& t) { t.card->setParent(t.elsewhere, false); }},
        {"the dot moves on the other canvas",
         [](HintTree& t) { t.dot->setLocalPosition(t.dot->localPosition() + glm::vec3(0, 9, 0)); }},
        {"the card back under the hint", [](HintTree& t) { t.card->setParent(t.holder, false); }},
        {"the finger alone, back under the hint", [](HintTree&) {}},
        {"the screen turns", [](HintTree&) {}},
        {"the finger alone, on the turned screen", [](HintTree&) {}},
        {"the card taken away", [](HintTree& t) { t.card->scene().destroy(*t.card); }},
        {"the hint moves, with the card gone",
         [](HintTree& t) { t.hint->setLocalPosition(t.hint->localPosition() + glm::vec3(0, -60, 0)); }},
    };
    setScreen(720, 1280);
    HintTree tree(scene()), twin(scene());
    auto& canvas = *tree.canvas->getComponent<engine::Canvas>();
    auto& fresh = *twin.canvas->getComponent<engine::Canvas>();
    auto& freshElsewhere = *twin.elsewhere->getComponent<engine::Canvas>();
    frames(1);
    int frame = 1;  // the finger starts where it was made: the first slide moves it
    for (const auto& s : steps) {
        const bool gone = std::string(s.name).find("gone") != std::string::npos;
        if (std::string(s.name) == "the screen turns") setScreen(1280, 720);
        if (!gone) {
            tree.slide(frame);
            twin.slide(frame);
        }
        ++frame;
        s.change(tree);
        s.change(twin);
        fresh.setEnabled(false);
        fresh.setEnabled(true);
        freshElsewhere.setEnabled(false);
        freshElsewhere.setEnabled(true);
        frames(1);
        expectLaidOutLikeTheTwin(*tree.canvas, *twin.canvas, s.name);
        expectLaidOutLikeTheTwin(*tree.elsewhere, *twin.elsewhere, s.name);
        if (std::string(s.name).rfind("the finger alone", 0) == 0) {
            EXPECT_EQ(canvas.nodesLaidOut(), 1u) << s.name << ": the finger and nothing else";
        }
    }
}

}  // namespace

namespace {

// The canvas is placed in front of its camera again whenever anything the placement is made from
// changes: the camera (its own move or turn, its rig's, its size, another camera), the canvas's
// parent, the screen, the canvas's settings, or the canvas's own local values (code that moved it).
// A canvas made after the change and placed once is where the one that lived through it must be.
TEST_F(LayoutTest, CanvasIsPlacedAgainWhenAnythingItsPlacementReadsChanges) {
    struct Rig {
        SceneObject* rig;
        engine::Camera* camera;
        engine::Camera* other;
        SceneObject* holder;
        SceneObject* canvas;
    };
    struct Case {
        const char* name;
        std::function<void(Rig&)> change;
        std::function<void(engine::Canvas&)> setting = [](engine::Canvas&) {};  // for both canvases
        bool moves = true;  // false: the placement puts the canvas back where it was
    };
    const Case cases[] = {
        {"the camera moves",
         [](Rig& r) {
             r.camera->object().setLocalPosition({4, 1, -12});
         }},
        {"the camera turns",
         [](Rig& r) {
             r.camera->object().setLocalEulerAngles({0, 0, 15});
         }},
        {"the camera's rig moves",
         [](Rig& r) {
             r.rig->setLocalPosition({0, 7, 0});
         }},
        {"the camera zooms", [](Rig& r) { r.camera->size = 9.0f; }},
        {"the canvas's parent moves",
         [](Rig& r) {
             r.holder->setLocalPosition({-3, 2, 1});
         }},
        {"the canvas's parent turns",
         [](Rig& r) {
             r.holder->setLocalEulerAngles({0, 30, 0});
         }},
        {"the canvas's parent grows",
         [](Rig& r) {
             r.holder->setLocalScale({2, 2, 2});
         }},
        {"code moves the canvas",
         [](Rig& r) {
             r.canvas->setLocalPosition({50, 0, 0});
         },
         [](engine::Canvas&) {}, false},
        {"code scales the canvas",
         [](Rig& r) {
             r.canvas->setLocalScale({1, 1, 1});
         },
         [](engine::Canvas&) {}, false},
        {"code turns the canvas",
         [](Rig& r) {
             r.canvas->setLocalEulerAngles({0, 0, 90});
         },
         [](engine::Canvas&) {}, false},
        {"the screen grows",
         [this](Rig&) {
             ScreenInfo s;
             s.width = 1080;
             s.height = 2400;
             s.safeArea = {0, 0, 1080, 2400};
             backend().setScreen(s);
         }},
        {"the safe area shrinks",
         [this](Rig&) {
             ScreenInfo s;
             s.safeArea = {0, 150, 720, 1130};
             backend().setScreen(s);
         }},
        {"the plane distance", [](Rig&) {}, [](engine::Canvas& c) { c.planeDistance = 40.0f; }},
        {"the reference resolution", [](Rig&) {},
         [](engine::Canvas& c) {
             c.referenceResolution = {1080, 1920};
         }},
        {"another camera", [](Rig&) {},
         [this](engine::Canvas& c) {
             for (engine::Camera* cam : engine::Camera::allCameras(scene()))
                 if (cam->object().name() == "other") c.worldCamera = engine::Ref<engine::Camera>(cam);
         }},
    };
    for (const auto& c : cases) {
        backend().setScreen(ScreenInfo{});
        Rig r{};
        r.rig = &scene().createObject("rig");
        auto& camObject = scene().createObject("UICamera", r.rig);
        camObject.setLocalPosition({3, -2, -10});
        r.camera = &camObject.addComponent<engine::Camera>();
        r.camera->cullingLayer = "UI";
        r.camera->size = 6.4f;
        auto& otherObject = scene().createObject("other");
        otherObject.setLocalPosition({-20, 5, -30});
        r.other = &otherObject.addComponent<engine::Camera>();
        r.other->cullingLayer = "Other";
        r.other->size = 3.0f;
        r.holder = &scene().createObject("holder");
        r.canvas = &fenroot::test::makeCanvas(scene());
        r.canvas->setParent(r.holder, false);
        frames(2);
        const glm::mat4 before = r.canvas->worldMatrix();
        const glm::vec3 localBefore[] = {r.canvas->localPosition(), r.canvas->localEulerAngles(),
                                         r.canvas->localScale()};
        c.change(r);
        c.setting(*r.canvas->getComponent<engine::Canvas>());
        frames(1);

        auto& twin = fenroot::test::makeCanvas(scene(), "twin");
        twin.setParent(r.holder, false);
        c.setting(*twin.getComponent<engine::Canvas>());
        twin.getComponent<engine::Canvas>()->placeInCamera();
        // Where it is, and the local values that put it there under its parent.
        const glm::mat4 got = r.canvas->worldMatrix(), want = twin.worldMatrix();
        float moved = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(got[i][j], want[i][j], 1e-4f * (1 + std::abs(want[i][j])))
                    << c.name << ", column " << i << " row " << j;
                moved = std::max(moved, std::abs(got[i][j] - before[i][j]));
            }
        const glm::vec3 gotLocal[] = {r.canvas->localPosition(), r.canvas->localEulerAngles(),
                                      r.canvas->localScale()};
        const glm::vec3 wantLocal[] = {twin.localPosition(), twin.localEulerAngles(), twin.localScale()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(gotLocal[i].x, wantLocal[i].x, 1e-4f * (1 + std::abs(wantLocal[i].x))) << c.name;
            EXPECT_NEAR(gotLocal[i].y, wantLocal[i].y, 1e-4f * (1 + std::abs(wantLocal[i].y))) << c.name;
            EXPECT_NEAR(gotLocal[i].z, wantLocal[i].z, 1e-4f * (1 + std::abs(wantLocal[i].z))) << c.name;
            moved = std::max(moved, glm::length(gotLocal[i] - localBefore[i]));
        }
        if (c.moves) {
            EXPECT_GT(moved, 1e-4f) << c.name << ": the change moves nothing";
        }
        scene().destroy(*r.rig);
        scene().destroy(otherObject);
        scene().destroy(*r.holder);
        frames(1);
    }
}

}  // namespace
