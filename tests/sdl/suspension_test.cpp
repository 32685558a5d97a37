// The window's state suspends the game as a phone suspends a backgrounded app: minimised or hidden
// always, unfocused unless told to run in the background; and while suspended no game time passes,
// the sound is paused and a press in progress is let go.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/input.h"
#include "engine/platform/time.h"
#include "sdl/sdl_fixture.h"

namespace engine::sdl {
namespace {

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Each test opens its windows itself: small ones, with the background rule and frame step it needs.
class Suspension : public fenroot::test::SdlFixture {
  protected:
    void SetUp() override {}
    void openWindow(bool runInBackground, double fixedStep = 1.0 / 60.0) {
        WindowRequest request = testWindow();
        request.width = 180;
        request.height = 320;
        request.fixedStep = fixedStep;
        request.runInBackground = runInBackground;
        open(request);
    }
};

TEST_F(Suspension, FollowsTheWindowState) {
    struct Case {
        bool runInBackground;
        std::vector<Uint8> events;
        bool suspended;
    };
    const Case cases[] = {
        {false, {SDL_WINDOWEVENT_MINIMIZED}, true},
        {false, {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false},
        {false, {SDL_WINDOWEVENT_HIDDEN}, true},
        {false, {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, false},
        {false, {SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {false, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {true, {SDL_WINDOWEVENT_FOCUS_LOST}, false},  // --run-in-background
        {true, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, true},
        {false, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true},
    };
    for (const auto& c : cases) {
        openWindow(c.runInBackground);
        ASSERT_FALSE(HasFatalFailure());
        for (Uint8 e : c.events) backend().handle(windowEvent(e), eng());
        EXPECT_EQ(backend().suspended(), c.suspended)
            << "case with " << c.events.size() << " events, background " << c.runInBackground;
    }
}

Uint32 restoreLater(Uint32, void*) {
    SDL_Event e = windowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_PushEvent(&e);
    return 0;
}

TEST_F(Suspension, NoGameTimePassesAndThePressIsLetGo) {
    openWindow(false, 0);  // real time between frames
    ASSERT_FALSE(HasFatalFailure());
    eng().runFrames(2);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 50;
    press.button.y = 50;
    SDL_PushEvent(&press);
    eng().frame();
    ASSERT_TRUE(eng().input().pressed());

    // Minimised for 0.4 s of real time: the frame waits, and then counts none of it.
    SDL_Event minimise = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    SDL_PushEvent(&minimise);
    ASSERT_NE(SDL_AddTimer(400, restoreLater, nullptr), 0);
    const Uint64 before = SDL_GetTicks64();
    eng().frame();
    EXPECT_GE(SDL_GetTicks64() - before, 350u) << "the loop should have slept while minimised";
    EXPECT_LT(eng().time().unscaledDeltaTime, 0.2f);
    EXPECT_FALSE(backend().suspended());
    EXPECT_FALSE(eng().input().pressed()) << "a press held when the app went away is released";
    EXPECT_FALSE(eng().audio().allPaused()) << "the sound comes back with the window";
}

TEST_F(Suspension, ANativeScreenCountsTheWindowsRealTimeWhileTheGameStandsStill) {
    openWindow(false, 0);  // real time between frames, paced to the display
    ASSERT_FALSE(HasFatalFailure());
    DesktopNativeConfig config;
    config.videoSeconds = 0.3;
    auto native = std::make_shared<DesktopNative>(config);
    ScopedNativeComponent installed(native);
    struct Listener : NativeListener {
        std::atomic<bool> watched{false};
        void SucceedCb() override { watched = true; }
        void FailCb(int) override {}
    };
    auto listener = std::make_shared<Listener>();
    eng().runFrames(2);
    const double gameTime = eng().time().time;
    NativeBridge::callStatic("AdHandle", "ShowVideoAD", {}, listener);
    ASSERT_TRUE(eng().suspended());
    const Uint64 before = SDL_GetTicks64();
    while (eng().suspended() && SDL_GetTicks64() - before < 5000) eng().frame();
    EXPECT_FALSE(eng().suspended()) << "the video ends after its length of the frames' real time";
    EXPECT_GE(SDL_GetTicks64() - before, 250u);
    EXPECT_TRUE(listener->watched.load());
    EXPECT_DOUBLE_EQ(eng().time().time, gameTime) << "none of it is game time";
    eng().frame();
    EXPECT_LT(eng().time().unscaledDeltaTime, 0.2f) << "the frame after the video counts none of it either";
}

}  // namespace
}  // namespace engine::sdl
