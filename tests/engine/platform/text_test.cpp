// Text helpers: whole-string integer reading.
#include <gtest/gtest.h>

#include "engine/platform/text.h"

namespace {

using namespace engine;

// Checks that text::parseInt gives a number only when the whole string is one plain decimal int,
// and nullopt otherwise: 2147483647 passes, while 2147483648, a leading space and a plus sign do
// not.
TEST(Text, ParsesWholeIntegersOnly) {
    const struct {
        const char* in;
        std::optional<int> expected;
    } cases[] = {
        {"0", 0},
        {"-2", -2},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12kg", std::nullopt},
        {" 12", std::nullopt},
        {"+5", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text::parseInt(c.in), c.expected) << c.in;
}

}  // namespace
