/*
 * Checks when a log line is worth formatting and what a capture stores of it. A line is wanted if
 * the level lets it through or a LogCapture is alive, so the test goes from Off without a capture
 * to Off with one, back to Off after the capture's scope ends, and then to Warning. The level
 * outlives the test, so the value found at the start is put back at the end.
 */
#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever stderr shows, a capture takes every line whole: short ones, ones longer than the
// formatting buffer on the stack, and lines with non-ASCII text.
TEST(Log, CapturesTakeEveryLineWholeWhateverStderrShows) {
    const engine::LogLevel was = engine::log::level();
    engine::log::setLevel(engine::LogLevel::Off);
    EXPECT_FALSE(engine::log::wanted(engine::LogLevel::Error)) << "nobody takes it: not even formatted";
    {
        engine::LogCapture capture;
        EXPECT_TRUE(engine::log::wanted(engine::LogLevel::Info));
        const std::string longName(2000, 'x');
        engine::log::info("{}is miss", "Prefabs/Role/Dragon");
        engine::log::warn("GetPropEffect:{}", "BlackHole");
        engine::log::error("{}: {}", "血条加载失败", longName);
        const auto lines = capture.lines();
        // Fatal, since the checks below index three lines.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
        EXPECT_EQ(lines[0].text, "Prefabs/Role/Dragonis miss");
        EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
        EXPECT_EQ(lines[1].text, "GetPropEffect:BlackHole");
        EXPECT_EQ(lines[2].text, "血条加载失败: " + longName);
    }
    EXPECT_FALSE(engine::log::wanted(engine::LogLevel::Error)) << "the capture is gone";
    engine::log::setLevel(engine::LogLevel::Warning);
    // A level lets through itself and whatever is more severe: at Warning, errors and warnings
    // pass and information does not.
    EXPECT_TRUE(engine::log::wanted(engine::LogLevel::Error));
    EXPECT_TRUE(engine::log::wanted(engine::LogLevel::Warning));
    EXPECT_FALSE(engine::log::wanted(engine::LogLevel::Info));
    engine::log::setLevel(was);
}

}  // namespace
