/*
 * Checks the language table, where a key leads to a row with six uiroad entries, one per language
 * index. Some rows hold picture paths built from a language prefix and the key, others hold
 * message texts found by their Chinese wording. Sample rows are compared exactly, and a walk over
 * the whole table then checks the rules that the rows share.
 */
#include "game/data/LanguageData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(LanguageTable, PictureEntriesFollowThePathRule) {
    struct Case {
        const char* key;
        int language;
        const char* path;
    };
    // The key and prefix fix only the tail of the path: "fight" in language 4 ends in ko/ko_fight.
    // The panel folder before it differs from key to key, so the samples cover several folders.
    const Case cases[] = {
        {"fight", 4, "texture/morelanguageUI/UI/mainPanel/ko/ko_fight"},
        {"fight", 1, "texture/morelanguageUI/UI/mainPanel/en/en_fight"},
        {"buy", 0, "texture/morelanguageUI/UI/noAdPanel/ch/ch_buy"},
        {"jxyx", 5, "texture/morelanguageUI/UI/common/pt/pt_jxyx"},
        {"SuperEvolve", 3, "texture/morelanguageUI/UI/gameScenePanel/ja/ja_SuperEvolve"},
        {"setpan", 2, "texture/morelanguageUI/UI/settingPanel/es/es_setpan"},
        {"queding", 5, "texture/morelanguageUI/UI/victoryPanel/pt/pt_queding"},
        {"laohuji", 0, "texture/morelanguageUI/UI/superEvolutionPanel/ch/ch_laohuji"},
    };
    auto* info = LanguageDataInfo::GetInstance();
    for (const Case& c : cases) {
        const auto row = info->getDataByName(c.key);
        ASSERT_EQ(row.uiroad.size(), 6u) << c.key;
        EXPECT_EQ(row.uiroad[c.language], c.path);
    }
}

TEST(LanguageTable, KeysCarryNoPrefixAndEveryRowHasSixEntries) {
    auto* info = LanguageDataInfo::GetInstance();
    EXPECT_TRUE(info->isKeyInDataList("lianji"));
    EXPECT_FALSE(info->isKeyInDataList("ch_lianji"));
    EXPECT_FALSE(info->isKeyInDataList(""));
    EXPECT_THROW(info->getDataByName("ch_lianji"), std::out_of_range);

    // The order matters: position i here must be the language of uiroad[i].
    const char* prefixes[] = {"ch", "en", "es", "ja", "ko", "pt"};
    std::size_t pictures = 0, rows = 0;
    for (const auto& [key, row] : info->getDataList()) {
        ++rows;
        EXPECT_EQ(key, row.name);
        ASSERT_EQ(row.uiroad.size(), 6u) << key;
        // The first entry decides whether a row holds pictures. The other 42 - 35 = 7 rows are
        // left out of the path rule but still need six entries.
        if (row.uiroad[0].rfind("texture/", 0) != 0) continue;
        ++pictures;
        for (int i = 0; i < 6; ++i) {
            const std::string tail = std::string("/") + prefixes[i] + "/" + prefixes[i] + "_" + key;
            EXPECT_TRUE(row.uiroad[i].ends_with(tail)) << row.uiroad[i];
        }
    }
    EXPECT_EQ(pictures, 35u);
    EXPECT_EQ(rows, 42u);
}

TEST(LanguageTable, MessageTextsAreKeyedByTheirChinese) {
    // The Chinese text is both the key and entry 0, so rewording it also changes what a lookup
    // must ask for.
    auto* info = LanguageDataInfo::GetInstance();
    const auto fail = info->getDataByName("激励视频拉取失败...");
    EXPECT_EQ(fail.uiroad[0], "激励视频拉取失败...");
    EXPECT_EQ(fail.uiroad[1], "Incentive video pull failure...");
    const auto watch = info->getDataByName("看完完整视频才可领取奖励...");
    EXPECT_EQ(watch.uiroad[3], "報酬を受け取るためにビデオ全体を見てください…");
    EXPECT_EQ(watch.uiroad[5], "Assista ao vídeo completo para receber a recompensa...");
    EXPECT_EQ(info->getDataByName("你好世界").uiroad[4], "?????");
}
