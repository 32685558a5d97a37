// The letterbox mapping and the pointer path: where a press on the window lands on the game's screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backends/sdl/pointer_translator.h"
#include "engine/backends/sdl/viewport.h"

namespace engine::sdl {
namespace {

struct FitCase {
    int outW, outH;
    float scale, offX, offY;
};

TEST(Viewport, FitsThePortraitScreenInAnyOutput) {
    const FitCase cases[] = {
        {720, 1280, 1.0f, 0, 0},             // the design size
        {1440, 2560, 2.0f, 0, 0},            // a dense screen
        {1920, 1080, 0.84375f, 656.25f, 0},  // landscape: bars left and right
        {720, 2000, 1.0f, 0, 360},           // taller than 9:16: bars above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outW << "x" << c.outH);
        const Viewport v = Viewport::fit(c.outW, c.outH);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_FLOAT_EQ(v.offsetX, c.offX);
        EXPECT_FLOAT_EQ(v.offsetY, c.offY);
        // The screen's top-left corner is the output's (offX, offY); bottom-left origin, y up.
        const glm::vec2 topLeft = v.outputToScreen(c.offX, c.offY);
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 1280, 1e-3);
        const glm::vec2 back = v.screenToOutput(360, 640);
        EXPECT_NEAR(back.x, c.outW / 2.0f, 1e-3);
        EXPECT_NEAR(back.y, c.outH / 2.0f, 1e-3);
    }
}

TEST(Viewport, PressesInTheBarsLandOnTheNearestEdge) {
    const Viewport v = Viewport::fit(1920, 1080);
    EXPECT_EQ(v.outputToScreen(10, 540), glm::vec2(0, 640));      // left bar
    EXPECT_EQ(v.outputToScreen(1910, 540), glm::vec2(720, 640));  // right bar
    const Viewport tall = Viewport::fit(720, 2000);
    EXPECT_EQ(tall.outputToScreen(360, 5), glm::vec2(360, 1280));  // top bar
    EXPECT_EQ(tall.outputToScreen(360, 1990), glm::vec2(360, 0));  // bottom bar
}

struct Recorded {
    char kind;  // d, m, u, h
    glm::vec2 at;
    int id;
    bool operator==(const Recorded&) const = default;
};

class Recorder : public PointerSink {
  public:
    std::vector<Recorded> events;
    void pointerDown(glm::vec2 p, int id) override { events.push_back({'d', p, id}); }
    void pointerMove(glm::vec2 p, int id) override { events.push_back({'m', p, id}); }
    void pointerUp(glm::vec2 p, int id) override { events.push_back({'u', p, id}); }
    void hover(glm::vec2 p) override { events.push_back({'h', p, 0}); }
};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A 360x640-point window drawn at twice the density (720x1280 pixels), as on a high-DPI screen.
PointerTranslator highDpi() {
    PointerTranslator t;
    PointerMapping m;
    m.viewport = Viewport::fit(720, 1280);
    m.pixelsPerPointX = m.pixelsPerPointY = 2;
    m.outputWidth = 720;
    m.outputHeight = 1280;
    t.setMapping(m);
    return t;
}

TEST(PointerTranslator, MouseAndTouchFeedOnePointerInScreenPixels) {
    PointerTranslator t = highDpi();
    Recorder r;
    t.handle(mouseMotion(10, 20), r);                         // no button: hover only
    t.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 320), r);  // window centre
    t.handle(mouseMotion(180, 0), r);
    t.handle(mouseButton(SDL_MOUSEBUTTONUP, 0, 640), r);
    t.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), r);
    t.handle(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), r);
    t.handle(finger(SDL_FINGERUP, 7, 1.0f, 0.0f), r);
    const std::vector<Recorded> want = {
        {'h', {20, 1240}, 0}, {'d', {360, 640}, -1}, {'m', {360, 1280}, -1}, {'u', {0, 0}, -1},
        {'d', {180, 320}, 0}, {'m', {360, 640}, 0},  {'u', {720, 1280}, 0},
    };
    EXPECT_EQ(r.events, want);
}

TEST(PointerTranslator, NothingArrivesTwiceAndOnlyTheOwnerMovesThePointer) {
    PointerTranslator t = highDpi();
    Recorder r;
    // Mouse events SDL synthesised from a touch, and touches synthesised from the mouse, are dropped.
    t.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), r);
    t.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), r);
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(t.pressed());

    t.handle(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), r);
    t.handle(finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), r);  // a second finger: ignored
    t.handle(finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), r);
    t.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), r);  // the mouse while a finger holds it
    t.handle(mouseMotion(6, 6), r);
    t.handle(finger(SDL_FINGERUP, 2, 0.2f, 0.2f), r);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_TRUE(t.pressed());
    // Losing the window mid-press releases where the pointer was.
    t.cancel(r);
    EXPECT_EQ(r.events.back(), (Recorded{'u', {360, 640}, 0}));
    EXPECT_FALSE(t.pressed());
    t.handle(finger(SDL_FINGERUP, 1, 0.5f, 0.5f), r);  // its late release is not a second one
    EXPECT_EQ(r.events.size(), 2u);
}

}  // namespace
}  // namespace engine::sdl
