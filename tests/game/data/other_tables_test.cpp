/*
 * Pins sample rows of the appearance, chapter, constant and hero tables. Appearance rows come from
 * one shared instance with a static table, while the other lists are plain objects that already
 * hold their rows once constructed. Values are compared as stored, so an edit to one of these rows
 * has to be matched here.
 */
#include <gtest/gtest.h>

#include "game/data/AppearanceData.h"
#include "game/data/ChapterData.h"
#include "game/data/ConstantData.h"
#include "game/data/Data.h"
#include "game/data/HeroData.h"

using namespace com::Quillmoor::data;

TEST(AppearanceTable, RowsAndAttackGroups) {
    auto* info = AppearanceDataInfo::GetInstance();
    // Kept from after the first GetInstance call, so that a table rebuilt by the second call would
    // show up as a different pointer.
    auto* table = AppearanceDataInfo::dataList;
    EXPECT_EQ(info, AppearanceDataInfo::GetInstance());
    EXPECT_EQ(table, AppearanceDataInfo::dataList) << "the table is built once";

    const auto spider = info->getDataById(100);
    EXPECT_EQ(spider.name, "蜘蛛");
    EXPECT_FLOAT_EQ(spider.heightRes, 2.5f);
    EXPECT_EQ(spider.icon, "icon.png");
    EXPECT_EQ(spider.sound, "sound.mp3");
    EXPECT_EQ(spider.die2, "si_wl_chuan");
    // Ids have gaps: 1 and 100 exist, 2 does not, and asking for it throws instead of returning an
    // empty row.
    EXPECT_THROW(info->getDataById(2), std::out_of_range);

    const auto hero = info->getDataById(1);
    EXPECT_EQ(hero.move, "zou_danshou");
    EXPECT_EQ(hero.attack3, "ji_xiqu_qs");
    EXPECT_EQ(hero.attack3Continue, "ji_xiqu_xh");
    EXPECT_EQ(hero.attack3AtkIndex, 1);
    EXPECT_EQ(hero.attack5Key, "ji_fashe");
    const auto mage = info->getDataById(102);
    EXPECT_EQ(mage.attack1, "da2");
    EXPECT_EQ(mage.attack2Key, "chenmo");
    // An attack field can hold the text "0", which is a string and not an empty one, so code that
    // tests for emptiness would take it as set.
    EXPECT_EQ(mage.attack3, "0");
    const auto lich = info->getDataById(901);
    EXPECT_EQ(lich.attack3, "rc_houjiao");
    EXPECT_EQ(lich.attack3Key, "houjiao");
    EXPECT_EQ(lich.attack4Key, "0");
    EXPECT_FLOAT_EQ(lich.heightRes, 6.0f);
    EXPECT_EQ(info->getDataById(104).loadRes, "saiji-yuanchegnxiaoguai");
}

TEST(SmallTables, ChapterConstantAndHeroRows) {
    const ChapterDataList chapters;
    const DataList data;
    EXPECT_EQ(chapters.dataList.at(10001).name, "章节01");
    EXPECT_EQ(chapters.dataList.at(10001).icon, "icon_1.png");
    EXPECT_EQ(data.dataList.at(10001).name, "章节01");
    EXPECT_FLOAT_EQ(data.dataList.at(10001).sort, 1.0f);

    const ConstantDataList constants;
    EXPECT_EQ(constants.dataList.size(), 12u);
    EXPECT_EQ(constants.dataList.at(6).constant, "CRITICAL_STRIKE_DAMAGE");
    EXPECT_FLOAT_EQ(constants.dataList.at(11).value, 0.3f);
    EXPECT_TRUE(constants.dataList.at(12).description.ends_with("6"));
    // The three bytes are the UTF-8 form of U+FFFD, the replacement character, which the stored
    // text has before its final 1. The literal is split because a hex escape takes in every hex
    // digit that follows, so the 1 would otherwise become part of \xBD.
    EXPECT_TRUE(
        constants.dataList.at(7).description.ends_with("\xEF\xBF\xBD"
                                                       "1"));

    const HeroDataList heroes;
    const HeroData& hero = heroes.dataList.at(10001);
    EXPECT_EQ(hero.heroName, "英雄1");
    EXPECT_EQ(hero.proSkill, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(hero.appearanceId, 1);
    EXPECT_FLOAT_EQ(hero.movingSpeed, 6.5f);
    EXPECT_EQ(hero.heroSound, "hero_sound");
}
