// Tips: messages rise to rest at 45, are pushed up a line by each newer one and are put away 1.5 s
// after they appeared; the manager forgets them on its per-frame step.
#include <gtest/gtest.h>

#include "game/ui/Tips.h"
#include "game/ui/TipsManager.h"
#include "harness/game_harness.h"

namespace fenroot::test {
namespace {

TEST(TipsFlow, MessagesStackRestAndExpireOnTheirOwnClocks) {
    GameHarness h;
    h.frames(1);
    auto* tips = TipsManager::Instance();
    tips->ShowTip("first");
    h.advance(0.2);  // still rising when pushed
    tips->ShowTip("second");
    h.frames(1);
    ASSERT_EQ(tips->tipContainer.size(), 2u);
    engine::Ref<Tips> first = tips->tipContainer[0];
    EXPECT_EQ(first->object().localPosition().y, 90.0f);  // jumped at once
    h.advance(0.2);
    tips->ShowTip("third");
    h.advance(0.6);
    ASSERT_EQ(tips->tipContainer.size(), 3u);
    EXPECT_EQ(tips->tipContainer[0]->object().localPosition().y, 135.0f);
    EXPECT_EQ(tips->tipContainer[1]->object().localPosition().y, 90.0f);
    EXPECT_EQ(tips->tipContainer[2]->object().localPosition().y, 45.0f);
    EXPECT_EQ(h.label("Canvas/Tips/desc"), "first");
    h.advance(0.55);  // 1.55 s after the first
    EXPECT_EQ(tips->tipContainer.size(), 2u);
    EXPECT_FALSE(first->object().activeInHierarchy());
    h.advance(1.0);
    EXPECT_TRUE(tips->tipContainer.empty());
    EXPECT_FALSE(tips->isActive);
}

}  // namespace
}  // namespace fenroot::test
