// JSON reading: the depth cap counts real nesting only, and errors come back as text, not throws.
#include <gtest/gtest.h>

#include "engine/platform/json.h"

namespace {

using namespace engine;

TEST(Json, DepthCapCountsNestingOutsideStrings) {
    const struct {
        std::string text;
        int depth;
    } cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [[1], {"b": {}}]})", 4},
        {R"(["[[[[", "\"[[{{"])", 1},
        {R"([[]][[[]]])", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(json::nestingDepth(c.text), c.depth) << c.text;

    std::string error;
    EXPECT_TRUE(json::parse(std::string(8, '[') + std::string(8, ']'), &error, 8));
    EXPECT_FALSE(json::parse(std::string(9, '[') + std::string(9, ']'), &error, 8));
    EXPECT_EQ(error, "nested deeper than 8 levels; refused");
    EXPECT_FALSE(json::parse("{\"a\": }", &error));
    EXPECT_NE(error.find("line 1, column 7"), std::string::npos) << error;
}

}  // namespace
