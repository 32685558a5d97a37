/*
 * Exercises the PulCenter helpers for interpolation, weighted picking, drawing items from a list
 * and deep copying. pickByWeight takes its random number as an argument, so its tie rules are
 * checked with exact values. The helpers that draw for themselves run on the fixture's engine,
 * with its generator seeded before each round. randomCountList changes the list it is given, so
 * the tests look at the argument after the call as well as at the result.
 */
#include "engine/platform/random.h"
#include "game/core/PulCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness/game_fixture.h"

namespace {
class PulCenterTest : public fenroot::test::GameFixture {};
}  // namespace

// The factor is not clamped: 2 + (4 - 2) * 1.5 = 5 and 2 + (4 - 2) * -1 = 0.
TEST(PulCenter, LerpExtrapolatesOutsideZeroToOne) {
    EXPECT_FLOAT_EQ(PulCenter::lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(PulCenter::lerp(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(PulCenter::lerp(2, 4, -1), 0);
    EXPECT_FLOAT_EQ(PulCenter::lerp(4, 2, 0.25f), 3.5f);
}

TEST(PulCenter, PickByWeightTieRules) {
    struct Case {
        std::vector<float> weights;
        float r;
        int index;
    };
    // Weights 1, 2, 3 have running sums 1, 3, 6. An r of 2.9 is below 3 and gives index 1, 3
    // itself moves on to index 2, and 6 is below no sum, which gives index 0, the same answer as
    // for an empty list.
    const Case cases[] = {
        {{}, 0, 0},                           // empty list
        {{0, 1}, 0, 1},                       // a weight of 0 is never picked by the walk
        {{0, 1}, 0.5f, 1},   {{0, 1}, 1, 0},  // r equal to the sum runs off the end
        {{1, 1}, 1, 1},                       // a boundary picks the later item
        {{1, 1}, 0.999f, 0}, {{1, 2, 3}, 2.9f, 1}, {{1, 2, 3}, 3, 2}, {{1, 2, 3}, 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PulCenter::pickByWeight(c.weights, c.r), c.index) << "r " << c.r;
    }
}

TEST_F(PulCenterTest, RandomListByWeightFollowsTheWeights) {
    eng().random().setSeed(7);
    int counts[3] = {};
    // The weights sum to 4, so index 2 is due in 3/4 of the draws, about 2250 of 3000; the
    // tolerance of 0.05 allows 150 either way.
    for (int i = 0; i < 3000; ++i) ++counts[PulCenter::randomListByWeight({1, 0, 3})];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[2] / 3000.0, 0.75, 0.05);
}

TEST_F(PulCenterTest, RandomCountListGrowsAShortListInPlace) {
    eng().random().setSeed(3);
    std::vector<std::string> list{"a", "b"};
    const auto result = PulCenter::randomCountList(list, 5);
    EXPECT_EQ(result, list) << "the result is the grown list itself";
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "b");
    for (const auto& item : list) EXPECT_TRUE(item == "a" || item == "b");

    std::vector<std::string> empty;
    EXPECT_TRUE(PulCenter::randomCountList(empty, 3).empty()) << "nothing to copy: stays empty";
    EXPECT_TRUE(empty.empty());
}

TEST_F(PulCenterTest, RandomCountListDrawsDistinctItemsOutOfTheList) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        eng().random().setSeed(seed);
        std::vector<int> all{1, 2, 3, 4, 5};
        // Drawing as many items as the list holds empties it. The order depends on the seed, so
        // the result is sorted before it is compared.
        auto drawn = PulCenter::randomCountList(all, 5);
        EXPECT_TRUE(all.empty());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4, 5}));

        std::vector<int> some{1, 2, 3, 4, 5};
        auto two = PulCenter::randomCountList(some, 2);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]);
        EXPECT_EQ(some.size(), 3u);
        for (int x : two)
            EXPECT_EQ(std::count(some.begin(), some.end(), x), 0) << "drawn items leave the list";
    }
    // A count of zero or less draws nothing and leaves the list whole.
    std::vector<int> kept{1, 2};
    EXPECT_TRUE(PulCenter::randomCountList(kept, 0).empty());
    EXPECT_TRUE(PulCenter::randomCountList(kept, -4).empty());
    EXPECT_EQ(kept, (std::vector<int>{1, 2}));
}

TEST(PulCenter, DeepCopyOwnsNothingOfTheOriginal) {
    struct Node {
        std::string name;
        std::vector<std::vector<int>> rows;
    };
    Node src{"root", {{1, 2}, {3}}};
    Node copy = PulCenter::DeepCopy(src);
    // A nested row is changed too, because a copy that shared its inner vectors would now read 99.
    src.rows[0][0] = 99;
    src.name += "!";
    EXPECT_EQ(copy.rows[0][0], 1);
    EXPECT_EQ(copy.name, "root");
}
