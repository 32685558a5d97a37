// Partly filled images: the slice a radial fill keeps, and the text reader the painter relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backends/sdl/fill_shape.h"
#include "engine/backends/sdl/utf8.h"

namespace engine::sdl {
namespace {

// Judges radial outlines by area and bounds instead of exact vertices, so a slice may be built
// from a different number of points and still pass. fanArea cuts an outline into triangles around
// its first point and serves both radial tests. The last test feeds intact and damaged byte
// strings through nextCodePoint.
float fanArea(const FillOutline& f) {
    float area = 0;
    // Adding to k instead of subtracting from the unsigned count keeps an empty outline from
    // wrapping around; fewer than three points give area 0.
    for (std::size_t k = 1; k + 1 < f.count; ++k) {
        const glm::vec2 a = f.points[k] - f.points[0], b = f.points[k + 1] - f.points[0];
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    // The sum's sign depends on which way the points run, so either winding is accepted.
    return std::abs(area);
}

struct RadialCase {
    float amount;
    RadialOrigin origin;
    bool clockwise;
    float area;
    glm::vec2 lo, hi;  // bounds of the kept slice
};

TEST(RadialFill, KeepsTheSliceThatStartsAtTheOriginAndSweepsTheRightWay) {
    // Bounds are in a unit square with y upwards. For 0.375 clockwise from the top, the sweep is
    // 135 degrees and ends at corner (1, 0): a quarter square plus a triangle of 0.125.
    const RadialCase cases[] = {
        {1.0f, RadialOrigin::Bottom, true, 1.0f, {0, 0}, {1, 1}},
        {0.25f, RadialOrigin::Top, true, 0.25f, {0.5f, 0.5f}, {1, 1}},   // 12 to 3 o'clock
        {0.25f, RadialOrigin::Top, false, 0.25f, {0, 0.5f}, {0.5f, 1}},  // 12 to 9 o'clock
        {0.5f, RadialOrigin::Bottom, true, 0.5f, {0, 0}, {0.5f, 1}},     // 6 o'clock through 9 to 12
        {0.5f, RadialOrigin::Right, true, 0.5f, {0, 0}, {1, 0.5f}},      // 3 through 6 to 9
        {0.75f, RadialOrigin::Left, false, 0.75f, {0, 0}, {1, 1}},
        {0.125f, RadialOrigin::Top, true, 0.125f, {0.5f, 0.5f}, {1, 1}},  // up to the corner
        {0.375f, RadialOrigin::Top, true, 0.375f, {0.5f, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.amount << " origin " << static_cast<int>(c.origin) << " cw " << c.clockwise);
        const FillOutline f = radialFill(c.amount, c.origin, c.clockwise);
        ASSERT_GE(f.count, 3u);
        EXPECT_NEAR(fanArea(f), c.area, 1e-4);
        // Area can't tell mirrored slices apart: both quarters from the top measure 0.25, but lie
        // in different halves.
        for (std::size_t k = 0; k < f.count; ++k) {
            EXPECT_GE(f.points[k].x, c.lo.x - 1e-5f);
            EXPECT_GE(f.points[k].y, c.lo.y - 1e-5f);
            EXPECT_LE(f.points[k].x, c.hi.x + 1e-5f);
            EXPECT_LE(f.points[k].y, c.hi.y + 1e-5f);
        }
    }
}

TEST(RadialFill, NothingAtZeroAndOutOfRangeAmountsAreClamped) {
    EXPECT_EQ(radialFill(0).count, 0u);
    EXPECT_EQ(radialFill(-3).count, 0u);
    EXPECT_NEAR(fanArea(radialFill(7)), 1.0f, 1e-4);
    EXPECT_EQ(linearFill(0.3f).hi, 0.3f);
    // The flag keeps the far end, so the range starts at 1 - 0.3.
    EXPECT_FLOAT_EQ(linearFill(0.3f, true).lo, 0.7f);
    EXPECT_EQ(linearFill(2).hi, 1.0f);
}

TEST(Utf8, ReadsCodePointsAndSurvivesDamagedText) {
    struct Case {
        std::string text;
        std::vector<char32_t> want;
    };
    const Case cases[] = {
        {"Lv 3", {'L', 'v', ' ', '3'}},
        {"\xE6\x88\x98\xE6\x96\x97", {0x6218, 0x6597}},  // 战斗
        {"\xED\x95\x9C", {0xD55C}},                      // 한
        {"a\xF0\x9F\x98\x80", {'a', 0x1F600}},
        {"\xC3", {0xFFFD}},                    // cut short
        {"\x80z", {0xFFFD, 'z'}},              // a stray continuation byte
        {"\xE6\x88z", {0xFFFD, 0xFFFD, 'z'}},  // broken in the middle
    };
    for (const auto& c : cases) {
        std::vector<char32_t> got;
        // The call itself advances i, so it must consume at least one byte even from damaged text,
        // or this loop would never end.
        for (std::size_t i = 0; i < c.text.size();) got.push_back(nextCodePoint(c.text, i));
        EXPECT_EQ(got, c.want) << c.text;
    }
}

}  // namespace
}  // namespace engine::sdl
