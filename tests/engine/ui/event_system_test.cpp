/*
 * Checks how pointer input turns into hits, presses, clicks and drags on UI elements. The fixture
 * feeds one pointer event into the input and steps a frame, in which the event system delivers
 * whatever follows from it. Recorders attached to boxes write what they receive into one shared
 * log, so a test compares both who was told and in what order. Hit tests skip the frame and ask
 * the raycast directly, and the last test reads the input state itself, one frame at a time.
 */
#include "engine/ui/event_system.h"
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "harness/engine_fixture.h"
#include "ui_builder.h"

using engine::PointerEventData;
using engine::SceneObject;
using engine::TouchPhase;

namespace {

// Writes every pointer event it gets as "name:kind" into a shared log.
struct Recorder : engine::Component, engine::PointerHandler {
    // Has to be set before the first event arrives, since say() uses it unchecked; record() does
    // so.
    std::vector<std::string>* log = nullptr;
    // Returned by pointerEvents(), so a test can narrow it and leave the other kinds unclaimed by
    // this element.
    unsigned kinds = engine::PointerAll;
    // Copies of the begin and drag events in arrival order; the end event is not stored.
    std::vector<PointerEventData> drags;
    void say(const char* kind) { log->push_back(object().name() + ":" + kind); }
    unsigned pointerEvents() const override { return kinds; }
    void onPointerDown(const PointerEventData&) override { say("down"); }
    void onPointerUp(const PointerEventData&) override { say("up"); }
    void onPointerClick(const PointerEventData&) override { say("click"); }
    void onBeginDrag(const PointerEventData& e) override {
        say("begin");
        drags.push_back(e);
    }
    void onDrag(const PointerEventData& e) override {
        say("drag");
        drags.push_back(e);
    }
    void onEndDrag(const PointerEventData&) override { say("end"); }
};

class EventSystemTest : public fenroot::test::EngineFixture {
  protected:
    EventSystemTest() : canvas(fenroot::test::makeCanvas(scene())) {}

    // A box centred `position` away from the screen centre (720x1280 screen: one pixel per unit).
    SceneObject& box(const std::string& name, glm::vec2 position, glm::vec2 size,
                     SceneObject* parent = nullptr) {
        // Without a parent the box sits directly on the canvas, a sibling of the other such boxes,
        // and later ones are drawn on top.
        return fenroot::test::makeBox(scene(), parent ? *parent : canvas, name, position, size);
    }
    Recorder& record(SceneObject& o, unsigned kinds = engine::PointerAll) {
        auto& r = o.addComponent<Recorder>();
        r.log = &log;
        r.kinds = kinds;
        return r;
    }
    engine::Input& input() { return eng().input(); }
    // Screen point at `offset` from the centre of the 720x1280 screen.
    static glm::vec2 at(glm::vec2 offset) { return glm::vec2(360, 640) + offset; }
    // The input is fed first and the frame then processes it, so a press, a move and a release
    // each take a frame of their own, and a tap takes two.
    void press(glm::vec2 p) { input().pointerDown(p.x, p.y), frames(1); }
    void moveTo(glm::vec2 p) { input().pointerMove(p.x, p.y), frames(1); }
    void release(glm::vec2 p) { input().pointerUp(p.x, p.y), frames(1); }
    void tap(glm::vec2 p) { press(p), release(p); }
    // An empty string stands for no hit, which lets the tables list misses beside names.
    std::string hitName(glm::vec2 p) {
        SceneObject* hit = eng().eventSystem().raycast(p);
        return hit ? hit->name() : "";
    }

    SceneObject& canvas;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, TopmostElementUnderThePointerIsHit) {
    auto& back = box("back", {0, 0}, {400, 400});
    auto& front = box("front", {100, 0}, {200, 200});  // later sibling: drawn over back
    box("child", {-100, 0}, {100, 100}, &back);        // child: drawn over its parent
    auto& hidden = box("hidden", {0, 0}, {50, 50});
    hidden.setActive(false);
    auto& label = box("label", {-150, 150}, {50, 50});
    label.getComponent<engine::Image>()->raycastTarget = false;

    const struct {
        glm::vec2 offset;
        const char* expected;
    } cases[] = {
        {{0, 0}, "front"},      // front's left edge covers back, the inactive box over both takes none
        {{100, 90}, "front"},   // inside front
        {{-100, 0}, "child"},   // child over its parent
        {{-180, 0}, "back"},    // back only
        {{-150, 150}, "back"},  // a graphic that is no raycast target lets the press through
        {{300, 300}, ""},       // nothing there
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitName(at(c.offset)), c.expected) << c.offset.x << "," << c.offset.y;

    // Reordering siblings changes which is on top.
    front.setSiblingIndex(0);
    // The child spans x from -150 to -50, so with front moved beneath, back itself is the topmost
    // at the centre.
    EXPECT_EQ(hitName(at({0, 0})), "back");
}

TEST_F(EventSystemTest, CanvasGroupsThatDoNotBlockLetTouchesThrough) {
    auto& surface = box("surface", {0, 0}, {720, 1280});
    record(surface);
    auto& overlay = box("overlay", {0, 0}, {300, 300});
    // The group sits on the overlay while the button is its child, so the test shows the setting
    // reaching down the subtree.
    auto& group = overlay.addComponent<engine::CanvasGroup>();
    auto& button = box("button", {0, 0}, {100, 100}, &overlay);
    button.addComponent<engine::Button>();

    EXPECT_EQ(hitName(at({0, 0})), "button");
    group.blocksRaycasts = false;
    EXPECT_EQ(hitName(at({0, 0})), "surface") << "the group's whole subtree lets presses through";
    tap(at({0, 0}));
    // The surface is a sibling of the overlay, not an ancestor, so these events come from the hit
    // falling through and not from a handler search up the parents.
    EXPECT_EQ(log, (std::vector<std::string>{"surface:down", "surface:up", "surface:click"}));
}

TEST_F(EventSystemTest, NonInteractableControlsSwallowPressesWithoutReacting) {
    auto& surface = box("surface", {0, 0}, {720, 1280});
    record(surface);
    auto& panel = box("panel", {0, 0}, {300, 300});
    auto& group = panel.addComponent<engine::CanvasGroup>();
    auto& b = box("btn", {0, 0}, {100, 100}, &panel);
    auto& button = b.addComponent<engine::Button>();
    int clicks = 0;
    button.addListener([&] { ++clicks; });

    const struct {
        bool buttonInteractable, groupInteractable, buttonEnabled;
        int clicks;
    } cases[] = {
        {true, true, true, 1},
        {false, true, true, 0},
        {true, false, true, 0},
        {true, true, false, 0},
    };
    for (const auto& c : cases) {
        button.interactable = c.buttonInteractable;
        group.interactable = c.groupInteractable;
        // Switches off the button component only; the box and its image stay active and still take
        // the hit.
        button.setEnabled(c.buttonEnabled);
        // The listener stays attached across the cases, so the count starts again from zero for
        // each.
        clicks = 0;
        log.clear();
        tap(at({0, 0}));
        EXPECT_EQ(clicks, c.clicks) << c.buttonInteractable << c.groupInteractable << c.buttonEnabled;
        EXPECT_TRUE(log.empty()) << "the surface below never hears a press that lands on the button";
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameControl) {
    auto& a = box("a", {-100, 0}, {100, 100});
    auto& b = box("b", {100, 0}, {100, 100});
    // Leaves out the drag kinds, so no handler for a drag exists here and the log can hold only
    // press events.
    record(a, engine::PointerDown | engine::PointerUp | engine::PointerClick);
    record(b, engine::PointerDown | engine::PointerUp | engine::PointerClick);

    press(at({-100, 0}));
    moveTo(at({100, 0}));  // far past the threshold, but nobody takes drags
    release(at({100, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"})) << "released over another control: no click";

    log.clear();
    press(at({-100, 0}));
    // About 5.7 px from the press (4 across, 4 up), under the 10 px at which a drag begins.
    moveTo(at({-96, 4}));
    release(at({-97, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up", "a:click"}))
        << "a finger's jitter is still a press";

    // A long swipe that starts and ends on the button is a drag, not a press of it, even though
    // nothing there takes drags.
    log.clear();
    press(at({-100, 0}));
    // Some 583 px from the press. Coming back over the button afterwards does not restore the
    // click.
    moveTo(at({400, 300}));
    moveTo(at({-100, 10}));
    release(at({-100, 10}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}))
        << "a press that became a drag clicks nothing";
}

TEST_F(EventSystemTest, DragBeginsAtTheThresholdAndIsNoClick) {
    auto& surface = box("surface", {0, 0}, {720, 1280});
    auto& r = record(surface);
    // The limit is inclusive: 9 px is still a press, exactly 10 px is a drag.
    const struct {
        float distance;
        bool drags;
    } cases[] = {{9.0f, false}, {10.0f, true}, {40.0f, true}};
    for (const auto& c : cases) {
        log.clear();
        r.drags.clear();
        press(at({0, 0}));
        moveTo(at({0, c.distance}));
        release(at({0, c.distance}));
        // The move that crosses the threshold yields begin and drag together. On release, up comes
        // before end, and click is sent only when no drag began.
        const std::vector<std::string> want =
            c.drags ? std::vector<std::string>{"surface:down", "surface:begin", "surface:drag", "surface:up",
                                               "surface:end"}
                    : std::vector<std::string>{"surface:down", "surface:up", "surface:click"};
        EXPECT_EQ(log, want) << "moved " << c.distance << " px";
    }
}

TEST_F(EventSystemTest, DragCarriesScreenPositionAndDeltaSinceTheLastEvent) {
    auto& surface = box("surface", {0, 0}, {720, 1280});
    auto& r = record(surface);
    press({100, 100});
    moveTo({130, 100});
    moveTo({130, 100});  // no movement, no drag event
    moveTo({150, 80});
    release({150, 80});
    // The first move gives begin and drag, the repeated position gives nothing, and the last move
    // gives one drag. The release adds none, as it happens where the pointer already was.
    ASSERT_EQ(r.drags.size(), 3u);  // begin, drag, drag
    EXPECT_EQ(r.drags[0].position, glm::vec2(130, 100));
    // The first drag counts from the press, 130 - 100 = 30, so the distance covered before the
    // threshold is not lost.
    EXPECT_EQ(r.drags[1].delta, glm::vec2(30, 0));
    EXPECT_EQ(r.drags[2].position, glm::vec2(150, 80));
    // Measured from the previous position: 150 - 130 = 20 and 80 - 100 = -20, while pressPosition
    // below stays at the press.
    EXPECT_EQ(r.drags[2].delta, glm::vec2(20, -20));
    EXPECT_EQ(r.drags[2].pressPosition, glm::vec2(100, 100));
}

TEST_F(EventSystemTest, DragGoesToTheNearestDragHandlerFoundAtThePress) {
    auto& panel = box("panel", {0, 0}, {400, 400});
    // Takes drags only, so the button keeps the press and the panel above it in the hierarchy is
    // the nearest taker of the drag.
    record(panel, engine::PointerBeginDrag | engine::PointerDrag | engine::PointerEndDrag);
    auto& b = box("btn", {0, 0}, {100, 100}, &panel);
    auto& button = b.addComponent<engine::Button>();
    int clicks = 0;
    button.addListener([&] { ++clicks; });

    press(at({0, 0}));
    // The button reaches 50 px from the centre and the panel 200, so 150 px lies between the two
    // edges.
    moveTo(at({0, 150}));  // off the button, still on the panel
    moveTo(at({0, 0}));
    release(at({0, 0}));
    // Two moves give one begin and two drags. Down and up are absent because the panel's mask
    // omits them.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:begin", "panel:drag", "panel:drag", "panel:end"}));
    EXPECT_EQ(clicks, 0) << "a press that became a drag is no click, even released on the button";
}

TEST_F(EventSystemTest, ControlDeactivatedDuringThePressGetsNothingMore) {
    auto& a = box("a", {0, 0}, {100, 100});
    record(a);
    press(at({0, 0}));
    // Happens between the frames of the press and the release, so the pointer is still held on a;
    // neither up nor click follows.
    a.setActive(false);
    release(at({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"a:down"}));
}

TEST_F(EventSystemTest, InputReportsEdgesAndTouchPhasesFrameByFrame) {
    struct Step {
        // All letters of a step are fed before its single frame, so "du" puts a press and a
        // release into the same frame.
        const char* feed;  // d(own), m(ove), u(p), or "" for a quiet frame
        bool down, up;
        int touches;
        // Compared only when touches is not 0; in the quiet rows the value is a filler.
        TouchPhase phase;
    };
    const Step steps[] = {
        {"", false, false, 0, TouchPhase::Ended},
        {"d", true, false, 1, TouchPhase::Began},
        {"", false, false, 1, TouchPhase::Stationary},
        {"m", false, false, 1, TouchPhase::Moved},
        {"", false, false, 1, TouchPhase::Stationary},
        {"u", false, true, 1, TouchPhase::Ended},
        {"", false, false, 0, TouchPhase::Ended},
        // A tap within one frame: the release waits a frame, so both edges are seen.
        {"du", true, false, 1, TouchPhase::Began},
        {"", false, true, 1, TouchPhase::Ended},
        {"", false, false, 0, TouchPhase::Ended},
    };
    float x = 100;
    int line = 0;
    for (const auto& s : steps) {
        for (const char* c = s.feed; *c; ++c) {
            // Shifts the pointer 5 px for each event, so the "m" step is a real movement and
            // reports Moved, not Stationary.
            x += 5;
            if (*c == 'd') input().pointerDown(x, 200);
            if (*c == 'm') input().pointerMove(x, 200);
            if (*c == 'u') input().pointerUp(x, 200);
        }
        frames(1);
        EXPECT_EQ(input().getMouseButtonDown(0), s.down) << "step " << line;
        EXPECT_EQ(input().getMouseButtonUp(0), s.up) << "step " << line;
        EXPECT_EQ(input().touchCount(), s.touches) << "step " << line;
        // Touch 0 is read only while one is counted. A lifted touch still counts for one frame, as
        // Ended, and is gone in the next.
        if (s.touches) {
            EXPECT_EQ(input().touch(0).phase, s.phase) << "step " << line;
        }
        EXPECT_FALSE(input().getMouseButtonDown(1)) << "only the primary button exists";
        ++line;
    }
    // Five events were fed, so x is 100 + 5 * 5 = 125; the position of the last release persists
    // after the touch has ended.
    EXPECT_EQ(input().mousePosition(), glm::vec2(x, 200));
}

}  // namespace
