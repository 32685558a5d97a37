// The recorder and the player on a bare engine: what the engine takes in (pointer, Back, a lost
// focus) is recorded on the frame that takes it in, and played back on the same frame.
#include "engine/replay/recorder.h"
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "engine/replay/player.h"

namespace {

using namespace engine::replay;

TEST(Recorder, WhatTheEngineTakesInPlaysBackOnTheSameFrames) {
    std::string file;
    {
        engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
        Header header;
        header.settings = "{}";
        Recorder recorder(eng, header, 4096);
        eng.runFrames(3);
        eng.input().pointerDown(100, 200);
        eng.runFrames(1);  // frame 4 takes the press in
        eng.input().pressBack();
        eng.input().pointerUp(110, 210);
        eng.runFrames(2);  // frame 5: Back and the release
        eng.input().loseFocus();
        eng.runFrames(4);  // frame 7: the lost focus
        file = recorder.snapshot(false, 0, false);
    }
    std::string error;
    const auto replay = parse(file, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->frames, 10u);
    ASSERT_EQ(replay->inputs.size(), 4u);
    EXPECT_EQ(replay->inputs[0].kind, Kind::PointerDown);
    EXPECT_EQ(replay->inputs[0].frame, 4u);
    EXPECT_EQ(replay->inputs[1].kind, Kind::Key);
    EXPECT_EQ(replay->inputs[1].frame, 5u);
    EXPECT_EQ(replay->inputs[2].kind, Kind::PointerUp);
    EXPECT_EQ(replay->inputs[2].frame, 5u);
    EXPECT_EQ(replay->inputs[3].kind, Kind::Focus);
    EXPECT_EQ(replay->inputs[3].frame, 7u);

    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    Player player(eng, *replay);
    int frame = 0;
    while (!player.finished()) {
        ASSERT_TRUE(eng.frame());
        ++frame;
        EXPECT_EQ(eng.input().getMouseButtonDown(0), frame == 4) << frame;
        EXPECT_EQ(eng.input().backPressed(), frame == 5) << frame;
        EXPECT_EQ(eng.input().getMouseButtonUp(0), frame == 5) << frame;
        EXPECT_EQ(eng.input().focusWasLost(), frame == 7) << frame;
    }
    EXPECT_EQ(frame, 10);
    EXPECT_EQ(eng.input().mousePosition(), glm::vec2(110, 210));
}

}  // namespace
