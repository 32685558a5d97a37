/*
 * Pins two lookup tables, one of names and one of bands that pair ranks with weights, and the
 * ranking computed from the bands. Both tables come from singletons that offer a keyed lookup and
 * an iterable list, and the tests compare what these return with literal values. The ranking test
 * goes through gameOverPanel::GetRank instead, so its results rest on the band order that the band
 * test checks row by row.
 */
#include "game/data/RankData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/RankScoreData.h"
#include "game/ui/gameOverPanel.h"

TEST(RankNameTable, NamesAreStoredExactlyAsGiven) {
    struct Case {
        int id;
        const char* name;
    };
    // The ends, and the odd names the leaderboard shows as they are.
    const Case cases[] = {{1, "Malcolm"},      {24, "AlecEddie]"},  {26, "Katharine]"}, {49, "JoanBob"},
                          {76, ".Jacky"},      {83, "oolly"},       {84, "ano"},        {86, "rar"},
                          {89, "Eaay"},        {99, "Gillian]"},    {102, "sandra"},    {127, "valen"},
                          {176, ".Jodie"},     {208, "Christina]"}, {216, "co"},        {242, "lrene"},
                          {251, "Elizabeth]"}, {267, "Elizabeth]"}, {275, "Adam"},      {276, "Kurt"}};
    auto* info = RankDataInfo::GetInstance();
    for (const Case& c : cases) {
        const auto row = info->getDataById(c.id);
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.name, c.name) << "id " << c.id;
    }
    // Ids are one-based, so 0 and 277 lie just outside the table on either side; the lookup has to
    // throw there and not hand back an empty row.
    EXPECT_THROW(info->getDataById(0), std::out_of_range);
    EXPECT_THROW(info->getDataById(277), std::out_of_range);
}

TEST(RankNameTable, IdsRunOneTo276AndNamesRepeat) {
    auto* info = RankDataInfo::GetInstance();
    auto* table = RankDataInfo::dataList;
    EXPECT_EQ(info, RankDataInfo::GetInstance());
    EXPECT_EQ(table, RankDataInfo::dataList) << "the table is built once";
    // Counting up while iterating proves that the ids ascend without gaps: the last row matches
    // 276 and leaves the counter at 277.
    int expected = 1;
    // 276 rows hold 199 distinct names, so 77 rows repeat an earlier one and a name can't serve as
    // a key.
    std::set<std::string> distinct;
    for (const auto& [id, row] : info->getDataList()) {
        EXPECT_EQ(id, expected++);
        EXPECT_EQ(row.id, id);
        distinct.insert(row.name);
    }
    EXPECT_EQ(expected, 277);
    EXPECT_EQ(distinct.size(), 199u);
}

TEST(RankBandTable, BandsInFillingOrderJoinWithoutGaps) {
    struct Band {
        int id, minRank, maxRank, minKg, maxKg;
    };
    const Band expected[] = {{7, 7001, 10000, 1, 4999},     {6, 6001, 7000, 5000, 9999},
                             {5, 5001, 6000, 10000, 19999}, {4, 1001, 5000, 20000, 69999},
                             {3, 101, 1000, 70000, 79999},  {2, 11, 100, 80000, 89999},
                             {1, 1, 10, 90000, 99999}};
    auto* info = RankScoreDataInfo::GetInstance();
    EXPECT_EQ(info, RankScoreDataInfo::GetInstance());
    std::size_t i = 0;
    for (const auto& [id, band] : info->getDataList()) {
        // Stops the test before an extra row would index past the array; the count after the loop
        // catches the opposite, a missing row.
        ASSERT_LT(i, std::size(expected));
        const Band& e = expected[i++];
        EXPECT_EQ(id, e.id);
        EXPECT_EQ(band.id, e.id);
        EXPECT_EQ(band.minRank, e.minRank);
        EXPECT_EQ(band.maxRank, e.maxRank);
        EXPECT_EQ(band.minKg, e.minKg);
        EXPECT_EQ(band.maxKg, e.maxKg);
    }
    EXPECT_EQ(i, std::size(expected));
    EXPECT_EQ(info->getDataById(4).maxKg, 69999);
    EXPECT_THROW(info->getDataById(8), std::out_of_range);
}

// The settlement walks the bands in the order the table was filled (by rising weight) and ranks by
// the first whose maxKg holds the weight. A band's top weight stays in it; the next kilogram is the
// next band's best rank; past the last band every weight ranks first.
TEST(RankBandTable, TheSettlementRanksByTheFirstBandWhoseMaxKgHoldsTheWeight) {
    struct Case {
        int weight, rank;
    };
    // The expected ranks fit maxRank minus the weight above minKg, divided by whole kilograms per
    // rank. For 9999 the band spans 5000 to 9999 kg and ranks 6001 to 7000: 4999 / 999 gives 5 kg
    // a rank, 4999 / 5 gives 999, and 7000 - 999 is 6001. Weight 0 sits one below the first minKg
    // and so lands one past rank 10000.
    const Case cases[] = {{0, 10001},   {1, 10000},    {4999, 5002},  {5000, 7000},
                          {9999, 6001}, {10000, 6000}, {19999, 5001}, {20000, 5000},
                          {69999, 834}, {70000, 1000}, {79999, 91},   {80000, 100},
                          {89999, 11},  {90000, 10},   {99999, 1},    {100000, 1}};
    for (const Case& c : cases) EXPECT_EQ(gameOverPanel::GetRank(c.weight), c.rank) << "weight " << c.weight;
}
