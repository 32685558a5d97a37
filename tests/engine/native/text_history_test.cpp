#include "engine/native/text_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::TextHistory;

namespace {
std::vector<std::string> numbers(std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < to; ++i) out.push_back("toast " + std::to_string(i));
    return out;
}
}  // namespace

TEST(TextHistory, KeepsEntriesOldestFirstAndDropsTheOldestQuarterWhenFull) {
    // By count: eight entries at most; the ninth drops the two oldest.
    TextHistory byCount(8, 1 << 20);
    for (const auto& t : numbers(0, 8)) byCount.add(t);
    EXPECT_EQ(byCount.firstTexts(), numbers(0, 8));
    byCount.add("toast 8");
    EXPECT_EQ(byCount.firstTexts(), numbers(2, 9));

    // By room: the entries' bytes fill what was reserved long before the count does.
    TextHistory byRoom(100000, 0);  // the least room: two of the largest entries
    const std::string big(3000, 'x');
    std::size_t added = 0;
    while (byRoom.size() == added) {
        byRoom.add(big + std::to_string(added));
        ++added;
        ASSERT_LT(added, 1000u);
    }
    const auto kept = byRoom.firstTexts();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), big + std::to_string(added - 1)) << "the newest is always kept";
    for (std::size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], big + std::to_string(added - kept.size() + i)) << "in order, without gaps";
}

TEST(TextHistory, KeepsEveryTextOfAnEntryAndCutsLongOnesAtACharacter) {
    TextHistory h(16, 1 << 16);
    const std::string_view call[] = {"AdHandle", "ShowToast", "", "看完完整视频"};
    h.add(call);
    h.add(std::span<const std::string_view>{});
    EXPECT_EQ(h.entry(0), (std::vector<std::string>{"AdHandle", "ShowToast", "", "看完完整视频"}));
    EXPECT_TRUE(h.entry(1).empty());
    EXPECT_TRUE(h.entry(2).empty()) << "past the end";
    EXPECT_EQ(h.firstTexts(), (std::vector<std::string>{"AdHandle", ""}));

    // A text past the longest kept is cut where a character starts, never inside one; an entry
    // keeps its first kMostTexts texts.
    std::string cjk;
    while (cjk.size() < TextHistory::kLongestText + 10) cjk += "怪";  // three bytes each
    const std::vector<std::string_view> many(TextHistory::kMostTexts + 3, cjk);
    h.add(many);
    const auto kept = h.entry(2);
    ASSERT_EQ(kept.size(), TextHistory::kMostTexts);
    EXPECT_EQ(kept[0].size(), TextHistory::kLongestText / 3 * 3);
    EXPECT_EQ(kept[0], cjk.substr(0, kept[0].size()));
}
