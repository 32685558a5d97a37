// Whole-game flows through the screens, as a player moves: home, the two starts, the HUD, death,
// revive, settlement and back home; settings and language across a restart; toasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/native/desktop_native.h"
#include "engine/native/recording_native.h"
#include "engine/platform/input.h"
#include "engine/platform/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/camera.h"
#include "flows/battle_support.h"
#include "game/battle/BattleManager.h"
#include "game/battle/GamePropManager.h"
#include "game/core/GameApp.h"
#include "game/core/GameEvents.h"
#include "game/data/MonsterData.h"
#include "game/platform/SoundManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/gameOverPanel.h"
#include "game/ui/gameScenePanel.h"
#include "harness/game_harness.h"
#include "tests/engine/assets/asset_fixture.h"

namespace fenroot::test {
namespace {

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

class ScreensFlow : public ::testing::Test {
  protected:
    void boot(HarnessOptions o = {}) {
        h.reset();
        h = std::make_unique<GameHarness>(o);
        h->frames(2);
    }
    void SetUp() override { boot(); }
    /// The game started on a device whose settings file holds `settingsJson`.
    void bootWithSettings(const char* settingsJson) {
        data_ = std::make_unique<TempDir>();
        data_->write("settings.json", settingsJson);
        HarnessOptions o;
        o.dataDir = data_->path().string();
        boot(o);
    }
    std::unique_ptr<TempDir> data_;

    GameHarness& g() { return *h; }
    bool open(PANEL_NAME p) const { return PanelManager::Instance()->isOpen(p); }
    /// The picture an image shows ("en_fight"); "" for none.
    std::string picture(const std::string& path) const {
        auto* o = h->find(path);
        auto* img = o ? o->getComponent<engine::Image>() : nullptr;
        return img && img->sprite ? img->sprite->name : std::string();
    }
    bool active(const std::string& path) const {
        auto* o = h->find(path);
        return o && o->activeInHierarchy();
    }
    bool interactable(const std::string& path) const {
        auto* o = h->find(path);
        auto* b = o ? o->getComponent<engine::Button>() : nullptr;
        return b && b->interactable;
    }
    bool sent(std::string_view first, std::string_view second) const {
        const std::string text = "Fenroot-" + std::string(first) + "-" + std::string(second);
        const auto events = h->analytics();
        return std::find(events.begin(), events.end(), text) != events.end();
    }
    gameScenePanel& hud() const {
        return *static_cast<gameScenePanel*>(PanelManager::Instance()->panel(PANEL_NAME::gameScenePanel));
    }

    /// Home → super-evolution → normal start → HUD. The match is quiet (no waves, no props), so
    /// that only what the test sends happens to the player.
    void startNormalMatch() {
        ASSERT_TRUE(h->press("Canvas/choosePanel/startBtn"));
        h->advance(2.05);
        ASSERT_TRUE(h->press("Canvas/superEvolutionPanel/normalStartBtn"));
        h->advance(2.05);
        ASSERT_TRUE(open(PANEL_NAME::gameScenePanel));
        BattleManager::Instance()->waveDuration = 1e9f;
        for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = -1e9f;
    }
    void die() {
        h->engine().events().broadcast(GameEvents::playerDeathEvent);
        h->frames(1);
    }
    /// A match that ends with `weight` kg at `level`, declined revive, on the settlement.
    void toSettlement(int weight, int level = 1) {
        startNormalMatch();
        h->engine().events().broadcast(GameEvents::refreshLevelUIMsg, level, 100, 0);
        h->engine().events().broadcast(GameEvents::getScore, weight);
        die();
        h->advance(2.1);
        ASSERT_TRUE(h->press("Canvas/resurgencePanel/noThanksBtn"));
        ASSERT_TRUE(open(PANEL_NAME::gameOverPanel));
    }
    /// The rank labels of the leaderboard's rows, top to bottom.
    std::vector<std::string> rankRows() const {
        std::vector<std::string> rows;
        auto* list = h->find("Canvas/gameOverPanel/rankList");
        for (std::size_t i = 0; list && i < list->childCount(); ++i)
            rows.push_back(h->label("Canvas/gameOverPanel/rankList/" + list->child(i).name() + "/rank"));
        return rows;
    }
    static std::vector<std::string> around(int r) {
        std::vector<std::string> rows;
        for (int k = -3; k <= 3; ++k) rows.push_back(std::to_string(r + k));
        return rows;
    }

    std::unique_ptr<GameHarness> h;
};

TEST_F(ScreensFlow, FreshStartOpensHomeInEnglish) {
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    EXPECT_EQ(picture("Canvas/choosePanel/startBtn/label"), "en_fight");
    EXPECT_EQ(picture("Canvas/choosePanel/logo"), "en_logo");
    EXPECT_TRUE(sent("APP", "进入游戏"));
    EXPECT_TRUE(g().native().bannerVisible());
    EXPECT_EQ(g().find("Canvas/choosePanel/SingleModelUI/stage/slot")->childCount(), 1u);
}

TEST_F(ScreensFlow, NormalStartBeginsAtLevelOneTwoSecondsLater) {
    auto left = g().record(GameEvents::ChangeLeftModel);
    auto right = g().record(GameEvents::ChangeRightModel);
    ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
    EXPECT_TRUE(open(PANEL_NAME::superEvolutionPanel));
    EXPECT_FALSE(open(PANEL_NAME::choosePanel));
    EXPECT_TRUE(sent("fightBtn", "点击战斗！"));
    EXPECT_FALSE(active("Canvas/superEvolutionPanel/normalStartBtn"));
    EXPECT_TRUE(interactable("Canvas/superEvolutionPanel/evolutionStartBtn"));
    g().advance(1.9);
    EXPECT_FALSE(active("Canvas/superEvolutionPanel/normalStartBtn"));
    g().advance(0.15);
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/normalStartBtn"));
    EXPECT_TRUE(sent("normalStartBtn", "直接开始游戏"));
    EXPECT_FALSE(interactable("Canvas/superEvolutionPanel/normalStartBtn"));
    EXPECT_FALSE(interactable("Canvas/superEvolutionPanel/evolutionStartBtn"));
    EXPECT_TRUE(active("Canvas/superEvolutionPanel/LightNode"));
    g().advance(1.9);
    EXPECT_FALSE(open(PANEL_NAME::gameScenePanel));
    g().advance(0.15);
    ASSERT_TRUE(open(PANEL_NAME::gameScenePanel));
    EXPECT_FALSE(open(PANEL_NAME::superEvolutionPanel));
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(std::get<0>(left->back()), 1);
    EXPECT_EQ(std::get<0>(right->back()), 2);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/weightBoard/weightTxt"), "0kg");
    EXPECT_EQ(g().label("Canvas/gameScenePanel/rankBoard/rankTxt"), "100%");
    // Closing left both buttons usable for the next opening.
    EXPECT_TRUE(interactable("Canvas/superEvolutionPanel/normalStartBtn"));
    EXPECT_TRUE(interactable("Canvas/superEvolutionPanel/evolutionStartBtn"));
}

TEST_F(ScreensFlow, SuperStartRollsThreeToSixAndStartsTwoAndAHalfSecondsAfterTheVideo) {
    std::set<int> levels;
    for (std::uint64_t seed = 1; seed <= 24 && levels.size() < 4; ++seed) {
        HarnessOptions o;
        o.seed = seed;
        boot(o);
        auto middle = g().record(GameEvents::ChangeMiddleModel);
        auto left = g().record(GameEvents::ChangeLeftModel);
        ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
        ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/evolutionStartBtn"));
        g().frames(1);  // the video's answer reaches the main thread
        EXPECT_TRUE(sent("superStartBtn", "选择超进化开始游戏"));
        EXPECT_TRUE(sent("superStartBtn", "成功超进化开始游戏"));
        ASSERT_EQ(middle->size(), 1u);
        const int level = std::get<0>(middle->back());
        EXPECT_GE(level, 3);
        EXPECT_LE(level, 6);
        levels.insert(level);
        g().advance(2.4);
        EXPECT_FALSE(open(PANEL_NAME::gameScenePanel));
        g().advance(0.15);
        ASSERT_TRUE(open(PANEL_NAME::gameScenePanel));
        // The start names the monster, and the HUD names it again as the battle reports the level.
        ASSERT_FALSE(left->empty());
        for (const auto& [id] : *left) EXPECT_EQ(id, level);
    }
    EXPECT_EQ(levels, (std::set<int>{3, 4, 5, 6}));
}

// After the video: the rolled monster shows at once in the panel's own preview (through its
// SingleModelUI, as in every single preview), then 0.75 s later the light comes on, the panel puts
// the monster in its raised place, and the level-up sounds.
TEST_F(ScreensFlow, SuperStartShowsTheRolledMonsterThenLightsAndLevelsUp) {
    const std::string slot = "Canvas/superEvolutionPanel/SingleModelUI/stage/slot";
    auto middle = g().record(GameEvents::ChangeMiddleModel);
    ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
    ASSERT_EQ(g().find(slot)->childCount(), 1u);
    EXPECT_EQ(g().find(slot)->child(0).name(), "Bat");
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/evolutionStartBtn"));
    g().frames(1);
    ASSERT_EQ(middle->size(), 1u);
    const int level = std::get<0>(middle->back());
    const std::string model = MonsterDataInfo::GetInstance()->getDataById(level).loadRes;
    ASSERT_EQ(g().find(slot)->childCount(), 1u);
    EXPECT_EQ(g().find(slot)->child(0).name(), model) << "the broadcast reached the panel's preview";
    EXPECT_FALSE(active("Canvas/superEvolutionPanel/LightNode"));
    EXPECT_EQ(g().soundCount("audio/sound/levelUp"), 0u);
    g().advance(0.7);
    EXPECT_FALSE(active("Canvas/superEvolutionPanel/LightNode"));
    g().advance(0.1);
    EXPECT_TRUE(active("Canvas/superEvolutionPanel/LightNode"));
    EXPECT_EQ(g().soundCount("audio/sound/levelUp"), 1u);
    ASSERT_EQ(g().find(slot)->childCount(), 1u);
    const engine::SceneObject& shown = g().find(slot)->child(0);
    EXPECT_EQ(shown.name(), model);
    EXPECT_EQ(shown.localPosition(), glm::vec3(0, 0.2f, 0));
    EXPECT_EQ(shown.localEulerAngles(), glm::vec3(0, 135, 0));
    // The home screen's preview heard it too; it shows the first monster again when home opens.
    EXPECT_EQ(g().find("Canvas/choosePanel/SingleModelUI/stage/slot")->child(0).name(), model);
}

TEST_F(ScreensFlow, FailedSuperStartVideoToastsByCodeAndFreesTheButtons) {
    struct Case {
        int code;
        const char* toast;  // "" for none
    } cases[] = {{1, "Watch the entire video to receive the reward..."},
                 {0, "Incentive video pull failure..."},
                 {2, ""}};
    for (const auto& c : cases) {
        HarnessOptions o;
        o.ads = engine::AdPolicy{engine::AdPolicy::Kind::Fail, c.code};
        boot(o);
        ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
        ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/evolutionStartBtn"));
        g().frames(1);
        const auto toasts = g().native().toasts();
        if (*c.toast) {
            ASSERT_EQ(toasts.size(), 1u) << c.code;
            EXPECT_EQ(toasts[0], c.toast);
        } else {
            EXPECT_TRUE(toasts.empty()) << c.code;
        }
        EXPECT_TRUE(open(PANEL_NAME::superEvolutionPanel));
        EXPECT_TRUE(interactable("Canvas/superEvolutionPanel/evolutionStartBtn"));
        g().advance(3);
        EXPECT_FALSE(open(PANEL_NAME::gameScenePanel));
    }
}

TEST_F(ScreensFlow, HudFollowsScoreComboAndLevel) {
    startNormalMatch();
    auto& bus = g().engine().events();
    auto left = g().record(GameEvents::ChangeLeftModel);
    bus.broadcast(GameEvents::refreshLevelUIMsg, 1, 10, 0);
    bus.broadcast(GameEvents::getScore, 4);
    bus.broadcast(GameEvents::refreshLevelUIMsg, 1, 10, 4);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/weightBoard/weightTxt"), "4kg");
    EXPECT_EQ(g().label("Canvas/gameScenePanel/comboNode/lianjiBg/comboTxt"), "X1");
    EXPECT_FLOAT_EQ(hud().scrollbar->fillAmount, 0.4f);
    g().frames(10);
    bus.broadcast(GameEvents::getScore, 150);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/comboNode/lianjiBg/comboTxt"), "X2");
    EXPECT_EQ(g().label("Canvas/gameScenePanel/rankBoard/rankTxt"), "99.8%");
    g().advance(2);  // past the combo window
    bus.broadcast(GameEvents::getScore, 1);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/comboNode/lianjiBg/comboTxt"), "X1");
    EXPECT_TRUE(left->empty());  // level 1 changes no model
    bus.broadcast(GameEvents::refreshLevelUIMsg, 2, 30, 15);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(std::get<0>(left->back()), 2);
}

TEST_F(ScreensFlow, TimedPropsAndTheBlackHole) {
    startNormalMatch();
    g().pointerDown({360, 300});  // a finger on the field keeps the idle pause away
    g().frames(1);
    auto& bus = g().engine().events();
    bus.broadcast(GameEvents::getPotion);
    EXPECT_EQ(g().settingInt("isDoubleWeight"), 2);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/doubleWeightSlot/doubleWeightNode/doubleWeightTxt"), "00:20");
    g().advance(11.02);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/doubleWeightSlot/doubleWeightNode/doubleWeightTxt"), "00:09");
    bus.broadcast(GameEvents::getPotion);  // a second potion adds time, one countdown only
    EXPECT_EQ(g().label("Canvas/gameScenePanel/doubleWeightSlot/doubleWeightNode/doubleWeightTxt"), "00:29");
    bus.broadcast(GameEvents::getSuperPower);
    g().frames(1);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/superPowerSlot/superPowerNode/superPowerTxt"), "00:10");
    g().advance(29.1);
    EXPECT_EQ(g().settingInt("isDoubleWeight"), 1);
    EXPECT_EQ(hud().doubleWeightTime, 0);
    EXPECT_EQ(hud().superPowerTime, 0);

    g().pointerUp({360, 300});
    // Without a charge the button swallows nothing; with one it spends it.
    hud().useBlackHole();
    EXPECT_FALSE(active("Canvas/gameScenePanel/blackHole"));
    bus.broadcast(GameEvents::getBlackHole);
    g().frames(1);
    EXPECT_EQ(hud().blackHoleCount, 1);
    g().advance(1);  // the indicator slides in
    ASSERT_TRUE(g().press("Canvas/gameScenePanel/blackHoleSlot/blackHoleNode"));
    EXPECT_EQ(hud().blackHoleCount, 0);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/blackHoleSlot/blackHoleNode/blackHoleTxt"), "X0");
    EXPECT_TRUE(active("Canvas/gameScenePanel/blackHole"));
    g().advance(1.6);  // the clip ends by hiding the effect
    EXPECT_FALSE(active("Canvas/gameScenePanel/blackHole"));
}

// The potion and the diamond run alike, each with its own time, fields and effect: the pickup fills
// its ring and slides its indicator in, the ring drains with the countdown, the effect lasts until
// the countdown ends; the other prop's indicator stays out. A death closes the HUD and ends the
// effect at once.
TEST_F(ScreensFlow, EachTimedPropRunsItsOwnRingCountdownAndEffect) {
    const struct Case {
        const char* what;
        engine::EventName<> pickup;
        int seconds;
        const char* node;   // under the HUD
        const char* ring;   // under the node
        const char* label;  // under the node
        const char* otherNode;
        const char* halfway;  // the label halfway through
    } cases[] = {
        {"potion", GameEvents::getPotion, 20, "doubleWeightSlot/doubleWeightNode", "potionIconCircle",
         "doubleWeightTxt", "superPowerSlot/superPowerNode", "00:10"},
        {"diamond", GameEvents::getSuperPower, 10, "superPowerSlot/superPowerNode", "gemIconCircle",
         "superPowerTxt", "doubleWeightSlot/doubleWeightNode", "00:05"},
    };
    const std::string hudPath = "Canvas/gameScenePanel/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        startNormalMatch();
        g().pointerDown({360, 300});  // a finger on the field keeps the idle pause away
        g().frames(1);
        Monster* hero = BattleManager::Instance()->heroEntity.get();
        ASSERT_NE(hero, nullptr);
        const bool potion = c.seconds == 20;
        // The potion doubles the weight gained; the diamond makes the player the top monster.
        auto effectOn = [&] { return potion ? g().settingInt("isDoubleWeight") == 2 : hero->level() == 20; };
        auto ring = [&] {
            return h->find(hudPath + c.node + "/" + c.ring)->getComponent<engine::Image>()->fillAmount;
        };
        auto slid = [&](const char* node) { return h->find(hudPath + node)->localPosition().x; };

        g().engine().events().broadcast(c.pickup);
        g().frames(1);
        EXPECT_TRUE(effectOn());
        EXPECT_EQ(g().label(hudPath + c.node + "/" + c.label), "00:" + std::to_string(c.seconds));
        EXPECT_NEAR(ring(), 1.0f, 0.01f);
        g().advance(c.seconds / 2.0 + 0.01);
        EXPECT_TRUE(effectOn());
        EXPECT_NEAR(ring(), 0.5f, 0.02f);
        EXPECT_LT(slid(c.node), -199.0f) << "shown";
        EXPECT_GT(slid(c.otherNode), -1.0f) << "the other prop's indicator stays out";
        EXPECT_EQ(g().label(hudPath + c.node + "/" + c.label), c.halfway);
        g().advance(c.seconds / 2.0 + 2);
        EXPECT_FALSE(effectOn());
        EXPECT_EQ(ring(), 0.0f);
        EXPECT_GT(slid(c.node), -1.0f) << "hidden again";
        EXPECT_EQ(hero->level(), 1);

        g().engine().events().broadcast(c.pickup);
        g().frames(1);
        ASSERT_TRUE(effectOn());
        die();
        EXPECT_FALSE(effectOn()) << "over with the HUD";
        EXPECT_EQ(hud().doubleWeightTime + hud().superPowerTime, 0);
        g().pointerUp({360, 300});
    }
}

TEST_F(ScreensFlow, IdleForFiveSecondsPausesUntilTouched) {
    startNormalMatch();
    g().advance(4.9);
    EXPECT_EQ(g().engine().time().timeScale, 1.0f);
    g().advance(0.2);
    EXPECT_EQ(g().engine().time().timeScale, 0.0f);
    EXPECT_TRUE(active("Canvas/gameScenePanel/stopMask"));
    EXPECT_EQ(g().native().interstitialsShown() + g().native().interstitialsSkipped(), 1);
    g().pointerDown({360, 400});
    g().frames(1);
    EXPECT_EQ(g().engine().time().timeScale, 1.0f);
    EXPECT_FALSE(active("Canvas/gameScenePanel/stopMask"));
    g().pointerUp({360, 400});
    g().advance(4.9);
    EXPECT_EQ(g().engine().time().timeScale, 1.0f);
    g().advance(0.2);
    EXPECT_EQ(g().engine().time().timeScale, 0.0f);
}

TEST_F(ScreensFlow, DeathReviveAndSettlementBackHome) {
    const auto wallStart = std::chrono::steady_clock::now();
    startNormalMatch();
    auto& bus = g().engine().events();
    bus.broadcast(GameEvents::refreshLevelUIMsg, 5, 100, 60);
    bus.broadcast(GameEvents::getScore, 1234);
    die();
    ASSERT_TRUE(open(PANEL_NAME::resurgencePanel));
    EXPECT_FALSE(open(PANEL_NAME::gameScenePanel));
    EXPECT_TRUE(sent("playerDead", "玩家在LV.5~8死亡"));
    EXPECT_EQ(picture("Canvas/resurgencePanel/countDown/countDownNum"), "num5");
    EXPECT_FALSE(active("Canvas/resurgencePanel/noThanksBtn"));
    g().advance(1.95);
    EXPECT_FALSE(active("Canvas/resurgencePanel/noThanksBtn"));
    g().advance(0.1);
    EXPECT_TRUE(active("Canvas/resurgencePanel/noThanksBtn"));
    EXPECT_EQ(picture("Canvas/resurgencePanel/countDown/countDownNum"), "num3");

    // A revive keeps the match: weight and level carry on, the battle hears of it.
    auto revived = g().record(GameEvents::PlayerReviveEvent);
    ASSERT_TRUE(g().press("Canvas/resurgencePanel/reviveBtn"));
    g().frames(1);
    EXPECT_TRUE(sent("reviceBtn", "成功复活"));
    ASSERT_TRUE(open(PANEL_NAME::gameScenePanel));
    EXPECT_EQ(revived->size(), 1u);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/weightBoard/weightTxt"), "1234kg");

    // A second death: a fresh countdown, and waiting it out leads to the settlement after an ad.
    die();
    ASSERT_TRUE(open(PANEL_NAME::resurgencePanel));
    EXPECT_FALSE(active("Canvas/resurgencePanel/noThanksBtn"));
    const int adsBefore = g().native().interstitialsShown() + g().native().interstitialsSkipped();
    g().advance(5.1);
    EXPECT_EQ(g().native().interstitialsShown() + g().native().interstitialsSkipped(), adsBefore + 1);
    EXPECT_TRUE(sent("noThanksBtn", "直接结算"));
    ASSERT_TRUE(open(PANEL_NAME::gameOverPanel));
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/level/levelNum"), "5");
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "1234");
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/best/maxWeightNum"), "1234");
    EXPECT_EQ(g().settingString("maxWeight"), "1234");

    // The list scrolls to the player's rank: r-3, r-2, r-1, the player, r+1 ... (1234 kg: rank 8767).
    g().advance(1.0);
    auto* list = g().find("Canvas/gameOverPanel/rankList");
    ASSERT_EQ(list->childCount(), 7u);
    const int r = 8767;
    const int expected[] = {r - 3, r - 2, r - 1, r, r + 1, r + 2, r + 3};
    for (std::size_t i = 0; i < 7; ++i) {
        auto& row = list->child(i);
        EXPECT_EQ(g().label("Canvas/gameOverPanel/rankList/" + row.name() + "/rank"),
                  std::to_string(expected[i]))
            << i;
    }
    EXPECT_EQ(list->child(3).name(), "rankSelfNode");
    EXPECT_EQ(g().label("Canvas/gameOverPanel/rankList/rankSelfNode/rankName"), "You");
    EXPECT_GE(g().engine().audio().playCount("audio/sound/win"), 1u);

    EXPECT_FALSE(active("Canvas/gameOverPanel/normalBtn"));
    g().advance(1.1);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    EXPECT_FALSE(open(PANEL_NAME::gameOverPanel));
    EXPECT_EQ(g().find("Canvas/choosePanel/SingleModelUI/stage/slot")->childCount(), 1u);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    RecordProperty("home_to_home_wall_seconds", std::to_string(wall));
}

TEST_F(ScreensFlow, ReviveVideoFailureToastsAndTheCountdownGoesOn) {
    HarnessOptions o;
    o.ads = engine::AdPolicy{engine::AdPolicy::Kind::Fail, 1};
    boot(o);
    startNormalMatch();
    die();
    g().advance(1.0);
    ASSERT_TRUE(g().press("Canvas/resurgencePanel/reviveBtn"));
    g().frames(1);
    ASSERT_EQ(g().native().toasts().size(), 1u);
    EXPECT_EQ(g().native().toasts()[0], "Watch the entire video to receive the reward...");
    EXPECT_TRUE(open(PANEL_NAME::resurgencePanel));
    g().advance(4.2);
    EXPECT_TRUE(open(PANEL_NAME::gameOverPanel));
}

// A video answer counts only for the request the panel is waiting on, while the panel is open: a
// revive that arrives after the settlement opened must not revive anybody.
TEST_F(ScreensFlow, VideoAnswersCountOnlyForTheOpenPendingRequest) {
    startNormalMatch();
    auto ads = std::make_shared<engine::RecordingNative>();
    auto previous = engine::NativeBridge::install(ads);
    auto countEvents = [&](const std::string& text) {
        std::size_t n = 0;
        for (const auto& c : ads->calls("OnEvent")) n += !c.args.empty() && c.args[0] == text;
        return n;
    };
    die();
    ASSERT_TRUE(g().press("Canvas/resurgencePanel/reviveBtn"));
    ASSERT_TRUE(g().press("Canvas/resurgencePanel/reviveBtn"));  // pending: no second request
    EXPECT_EQ(ads->calls("ShowVideoAD").size(), 1u);
    EXPECT_EQ(countEvents("Fenroot-reviceBtn-选择复活"), 1u);
    g().advance(5.2);  // the countdown runs out while the video is still out
    ASSERT_TRUE(open(PANEL_NAME::gameOverPanel));
    auto revived = g().record(GameEvents::PlayerReviveEvent);
    ASSERT_TRUE(ads->succeedNext());
    g().frames(2);
    EXPECT_TRUE(open(PANEL_NAME::gameOverPanel));
    EXPECT_FALSE(open(PANEL_NAME::gameScenePanel));
    EXPECT_TRUE(revived->empty());
    EXPECT_EQ(countEvents("Fenroot-reviceBtn-成功复活"), 0u);

    // Super start: while its video is out, neither start takes a press.
    g().advance(2.1);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
    ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
    g().advance(2.05);
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/evolutionStartBtn"));
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/normalStartBtn"));
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/evolutionStartBtn"));
    EXPECT_EQ(countEvents("Fenroot-normalStartBtn-直接开始游戏"), 0u);
    EXPECT_EQ(ads->calls("ShowVideoAD").size(), 2u);
    ASSERT_TRUE(ads->failNext(1));
    g().frames(1);
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/normalStartBtn"));  // free again
    EXPECT_EQ(countEvents("Fenroot-normalStartBtn-直接开始游戏"), 1u);
    engine::NativeBridge::install(previous);
}

TEST_F(ScreensFlow, TripleRewardTriplesTheWeightAndGoesHome) {
    startNormalMatch();
    g().engine().events().broadcast(GameEvents::getScore, 300);
    die();
    ASSERT_TRUE(g().press("Canvas/resurgencePanel/noThanksBtn") ||
                (g().advance(2.1), g().press("Canvas/resurgencePanel/noThanksBtn")));
    ASSERT_TRUE(open(PANEL_NAME::gameOverPanel));
    EXPECT_EQ(g().settingString("maxWeight"), "300");
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/tripleBtn"));
    EXPECT_FALSE(interactable("Canvas/gameOverPanel/tripleBtn"));
    g().frames(1);
    EXPECT_TRUE(sent("tropleBtn", "成功三倍结算"));
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "900");
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/best/maxWeightNum"), "900");
    EXPECT_EQ(g().settingString("maxWeight"), "900");
    EXPECT_FALSE(interactable("Canvas/gameOverPanel/tripleBtn"));
    g().advance(2.05);
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    EXPECT_TRUE(interactable("Canvas/gameOverPanel/tripleBtn"));  // ready for the next settlement
}

TEST_F(ScreensFlow, NoAdsCardOverHomeAndSettlement) {
    ASSERT_TRUE(g().press("Canvas/choosePanel/noAdBtn"));
    EXPECT_TRUE(open(PANEL_NAME::noAdPanel));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    ASSERT_TRUE(g().press("Canvas/noAdPanel/card/closeBtn"));
    EXPECT_FALSE(open(PANEL_NAME::noAdPanel));
    EXPECT_TRUE(g().press("Canvas/choosePanel/startBtn"));  // home still usable

    // Over the settlement: the card opens on top, the settlement stays under it and is usable again
    // once the card is closed.
    boot();
    toSettlement(300);
    g().advance(2.1);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/noAdBtn"));
    EXPECT_TRUE(open(PANEL_NAME::noAdPanel));
    EXPECT_TRUE(open(PANEL_NAME::gameOverPanel));
    EXPECT_FALSE(g().press("Canvas/gameOverPanel/normalBtn")) << "the card covers the settlement";
    ASSERT_TRUE(g().press("Canvas/noAdPanel/card/closeBtn"));
    EXPECT_FALSE(open(PANEL_NAME::noAdPanel));
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "300");
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
}

// A failed video gives no triple: its toast, the same weight and record, and the button offered
// again; the settlement stays until the player leaves.
TEST_F(ScreensFlow, AFailedTripleVideoKeepsTheWeightAndOffersTheButtonAgain) {
    HarnessOptions o;
    o.ads = engine::AdPolicy{engine::AdPolicy::Kind::Fail, 1};
    boot(o);
    toSettlement(300);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/tripleBtn"));
    g().frames(1);
    ASSERT_EQ(g().toasts().size(), 1u);
    EXPECT_EQ(g().toasts()[0], "Watch the entire video to receive the reward...");
    EXPECT_TRUE(interactable("Canvas/gameOverPanel/tripleBtn"));
    EXPECT_FALSE(sent("tropleBtn", "成功三倍结算"));
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "300");
    EXPECT_EQ(g().settingString("maxWeight"), "300");
    g().advance(3);
    EXPECT_TRUE(open(PANEL_NAME::gameOverPanel)) << "no trip home without a triple";
}

// Tripled, a weight past a third of the 32-bit range stops at its top instead of wrapping round.
TEST_F(ScreensFlow, ATripledWeightStopsAtTheThirtyTwoBitTop) {
    toSettlement(1000000000);
    ASSERT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "1000000000");
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/tripleBtn"));
    g().frames(1);
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "2147483647");
    EXPECT_EQ(g().settingString("maxWeight"), "2147483647");
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/best/maxWeightNum"), "2147483647");
}

// A triple taken while the leaderboard is still scrolling starts the list afresh: it ends on the
// tripled weight's rank as a settlement of that weight would.
TEST_F(ScreensFlow, ATripleDuringTheListAnimationRestartsItsCount) {
    toSettlement(300);
    g().advance(0.68);  // the list is a few rows short of the player's
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/tripleBtn"));
    g().frames(1);
    ASSERT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "900");
    g().advance(1.2);
    EXPECT_EQ(rankRows(), around(gameOverPanel::GetRank(900)));
    EXPECT_EQ(g().label("Canvas/gameOverPanel/rankList/rankSelfNode/rank"),
              std::to_string(gameOverPanel::GetRank(900)));
}

// The end of a won match: the victory panel, then its control leads to the settlement with the
// level and weight of the match.
TEST_F(ScreensFlow, VictoryLeadsToTheSettlementWithTheMatchsLevelAndWeight) {
    startNormalMatch();
    auto& bus = g().engine().events();
    bus.broadcast(GameEvents::refreshLevelUIMsg, 7, 700, 650);
    bus.broadcast(GameEvents::getScore, 650);
    hud().showGameSuccessPanel();
    EXPECT_TRUE(open(PANEL_NAME::victoryPanel));
    EXPECT_FALSE(open(PANEL_NAME::gameScenePanel));
    EXPECT_EQ(g().settingInt("isDoubleWeight"), 1);
    ASSERT_TRUE(g().press("Canvas/victoryPanel/okBtn"));
    EXPECT_FALSE(open(PANEL_NAME::victoryPanel));
    ASSERT_TRUE(open(PANEL_NAME::gameOverPanel));
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/level/levelNum"), "7");
    EXPECT_EQ(g().label("Canvas/gameOverPanel/topUI/stats/weight/weightNum"), "650");
    EXPECT_EQ(g().settingString("maxWeight"), "650");
    EXPECT_EQ(BattleManager::Instance()->state, BattleState::STOP) << "the settlement ended the battle";
    g().advance(2.1);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
}

TEST_F(ScreensFlow, SettingsAndLanguageSurviveARestart) {
    TempDir data;
    HarnessOptions o;
    o.dataDir = data.path().string();
    boot(o);
    ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));  // create a panel before the change
    g().advance(2.05);
    PanelManager::Instance()->hideUI(PANEL_NAME::superEvolutionPanel);
    PanelManager::Instance()->showUI(PANEL_NAME::choosePanel);
    ASSERT_TRUE(g().press("Canvas/choosePanel/settingBtn"));
    ASSERT_TRUE(open(PANEL_NAME::SettingPanel));
    g().frames(1);
    EXPECT_TRUE(sent("setBtn", "进入设置界面"));
    EXPECT_EQ(picture("Canvas/SettingPanel/card/music/MusicSwitch"), "switchOn");
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/music/MusicSwitch"));
    EXPECT_EQ(g().settingInt("isMusic"), -2);
    EXPECT_EQ(picture("Canvas/SettingPanel/card/music/MusicSwitch"), "switchOff");
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/sound/SoundSwitch"));
    EXPECT_EQ(g().settingInt("isSound"), -2);
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/toggleContainer/lang4"));
    EXPECT_EQ(g().settingInt("languageType"), 4);
    // Every panel already created follows at once.
    EXPECT_EQ(picture("Canvas/SettingPanel/card/header/setpan"), "ko_setpan");
    EXPECT_EQ(picture("Canvas/choosePanel/logo"), "ko_logo");
    EXPECT_EQ(picture("Canvas/superEvolutionPanel/normalStartBtn/label"), "ko_ksbtn1");
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/closeBtn"));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));

    boot(o);  // the game starts again on the same device
    EXPECT_EQ(picture("Canvas/choosePanel/logo"), "ko_logo");
    ASSERT_TRUE(g().press("Canvas/choosePanel/settingBtn"));
    g().frames(1);
    EXPECT_EQ(picture("Canvas/SettingPanel/card/music/MusicSwitch"), "switchOff");
    EXPECT_EQ(picture("Canvas/SettingPanel/card/sound/SoundSwitch"), "switchOff");
    EXPECT_EQ(picture("Canvas/SettingPanel/card/shock/ShockSwitch"), "switchOn");
    EXPECT_EQ(g().settingInt("isMusic"), -2);
}

// A run that ended with a potion running (killed, or the window closed mid-potion) left the factor
// 2 stored. The next match starts without it: its first eat weighs single, and no timer shows.
TEST_F(ScreensFlow, APotionLeftStoredByAnEndedRunIsDroppedWhenTheNextMatchStarts) {
    bootWithSettings("{\"isDoubleWeight\":2}\n");
    EXPECT_EQ(g().settingInt("isDoubleWeight"), 2);
    startNormalMatch();
    EXPECT_EQ(g().settingInt("isDoubleWeight"), 1);
    EXPECT_NE(data_->read("settings.json").find("\"isDoubleWeight\":1"), std::string::npos)
        << "stored at once";
    Monster* hero = BattleManager::Instance()->heroEntity.get();
    ASSERT_NE(hero, nullptr);
    placeEnemy(1);
    g().frames(2);
    EXPECT_EQ(hero->EXP(), 1);
    EXPECT_EQ(g().label("Canvas/gameScenePanel/weightBoard/weightTxt"), "1kg");
    EXPECT_EQ(hud().doubleWeightTime, 0);
}

// The HUD's two top previews sit on their round frames, at the same place and size after every
// start of the run: whichever start came first, and whatever zoom the start leaves (a super start
// zooms the UI camera out while the HUD opens).
TEST_F(ScreensFlow, TopPreviewsSitInTheirFramesAfterEitherStart) {
    struct Seen {
        glm::vec2 origin;  // the slot's origin on screen, where the model stands
        float unit;        // pixels per unit of the slot
    };
    auto measure = [&](const char* side) {
        engine::Camera* ui = nullptr;
        for (auto* c : engine::Camera::allCameras(engine::scene()))
            if (c->object().layer() == "UI") ui = c;
        const glm::mat4 m = g().find(std::string("Canvas/gameScenePanel/TopModelUI/") + side)->worldMatrix();
        const glm::vec2 o = ui->worldToScreen(glm::vec3(m * glm::vec4(0, 0, 0, 1)));
        const glm::vec2 x = ui->worldToScreen(glm::vec3(m * glm::vec4(1, 0, 0, 1)));
        return Seen{o, glm::length(x - o)};
    };
    std::vector<Seen> looks;
    for (bool superFirst : {false, true}) {
        boot();
        for (bool super : {superFirst, !superFirst}) {
            ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
            g().advance(2.05);
            ASSERT_TRUE(g().press(super ? "Canvas/superEvolutionPanel/evolutionStartBtn"
                                        : "Canvas/superEvolutionPanel/normalStartBtn"));
            g().advance(super ? 2.6 : 2.05);
            ASSERT_TRUE(open(PANEL_NAME::gameScenePanel));
            g().advance(2.0);  // the zoom has settled
            for (const char* side : {"left", "right"}) {
                const Seen seen = measure(side);
                const auto disc = g().find(std::string("Canvas/gameScenePanel/") + side + "Disc")
                                      ->getComponent<engine::RectTransform>()
                                      ->screenRect();
                EXPECT_NEAR(seen.origin.x, disc.x + disc.width / 2, 2.0f)
                    << side << (super ? " super" : " normal");
                EXPECT_GT(seen.origin.y, disc.y) << side;
                EXPECT_LT(seen.origin.y, disc.y + disc.height) << side;
                // A model is about two units tall: it fills most of its frame and no more.
                EXPECT_GT(2 * seen.unit, 0.6f * disc.height) << side << (super ? " super" : " normal");
                EXPECT_LT(2 * seen.unit, disc.height) << side << (super ? " super" : " normal");
                looks.push_back(seen);
            }
            die();  // and back home the way a player goes
            g().advance(2.1);
            ASSERT_TRUE(g().press("Canvas/resurgencePanel/noThanksBtn"));
            g().advance(2.1);
            ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
        }
    }
    for (std::size_t i = 2; i < looks.size(); ++i) {
        EXPECT_NEAR(looks[i].origin.x, looks[i % 2].origin.x, 0.5f) << i;
        EXPECT_NEAR(looks[i].origin.y, looks[i % 2].origin.y, 0.5f) << i;
        EXPECT_NEAR(looks[i].unit, looks[i % 2].unit, 0.05f) << i;
    }
}

// The music switch pauses the music at once and resumes it; sound and vibration follow their own
// switches. Stored values other than 1 and -2 (a hand-edited file) show as off, and one press turns
// such a switch on.
TEST_F(ScreensFlow, SwitchesActAtOnceAndOddStoredValuesShowAsOff) {
    bootWithSettings("{\"isMusic\":0,\"isSound\":5,\"isShock\":-7}\n");
    GameApp::GetInstance();
    engine::AudioSource* music = GameApp::soundManager->Audio();
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isPlaying()) << "stored 0 is off";
    ASSERT_TRUE(g().press("Canvas/choosePanel/settingBtn"));
    g().frames(1);
    for (const char* sw : {"music/MusicSwitch", "sound/SoundSwitch", "shock/ShockSwitch"})
        EXPECT_EQ(picture(std::string("Canvas/SettingPanel/card/") + sw), "switchOff") << sw;
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/music/MusicSwitch"));
    EXPECT_EQ(g().settingInt("isMusic"), 1);
    EXPECT_EQ(picture("Canvas/SettingPanel/card/music/MusicSwitch"), "switchOn");
    g().frames(2);
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/music/MusicSwitch"));
    EXPECT_EQ(g().settingInt("isMusic"), -2);
    g().frames(1);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->isPaused()) << "paused, to resume where it was";
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/music/MusicSwitch"));
    g().frames(1);
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/sound/SoundSwitch"));
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/shock/ShockSwitch"));
    EXPECT_EQ(g().settingInt("isSound"), 1);
    EXPECT_EQ(g().settingInt("isShock"), 1);
    EXPECT_EQ(picture("Canvas/SettingPanel/card/shock/ShockSwitch"), "switchOn");
}

// Each switch stores its own setting and shows on its own image; only the music switch touches the
// music.
TEST_F(ScreensFlow, EachSwitchTurnsItsOwnSettingAndImage) {
    const struct Case {
        const char* path;  // under the settings card
        const char* key;
    } cases[] = {
        {"music/MusicSwitch", "isMusic"}, {"sound/SoundSwitch", "isSound"}, {"shock/ShockSwitch", "isShock"}};
    const std::string card = "Canvas/SettingPanel/card/";
    for (const Case& pressed : cases) {
        SCOPED_TRACE(pressed.key);
        boot();
        GameApp::GetInstance();
        engine::AudioSource* music = GameApp::soundManager->Audio();
        ASSERT_NE(music, nullptr);
        ASSERT_TRUE(g().press("Canvas/choosePanel/settingBtn"));
        g().frames(1);
        ASSERT_TRUE(g().press(card + pressed.path));
        g().frames(1);
        for (const Case& c : cases) {
            const bool off = &c == &pressed;
            EXPECT_EQ(g().settingInt(c.key, 1), off ? -2 : 1) << c.key;
            EXPECT_EQ(picture(card + c.path), off ? "switchOff" : "switchOn") << c.path;
        }
        EXPECT_EQ(music->isPlaying(), &pressed != &cases[0]);
    }
}

TEST_F(ScreensFlow, ToastsSpeakTheCurrentLanguage) {
    HarnessOptions o;
    o.ads = engine::AdPolicy{engine::AdPolicy::Kind::Fail, 0};
    boot(o);
    ASSERT_TRUE(g().press("Canvas/choosePanel/settingBtn"));
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/toggleContainer/lang2"));
    ASSERT_TRUE(g().press("Canvas/SettingPanel/card/closeBtn"));
    ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
    ASSERT_TRUE(g().press("Canvas/superEvolutionPanel/evolutionStartBtn"));
    g().frames(1);
    ASSERT_EQ(g().native().toasts().size(), 1u);
    EXPECT_EQ(g().native().toasts()[0], "Video de incentivo tirando falló...");
}

}  // namespace
}  // namespace fenroot::test

namespace fenroot::test {
namespace {

// Back (Escape on the desktop, the phone's Back key) on every screen, as a player presses it.
TEST_F(ScreensFlow, BackGoesBackOnEveryScreen) {
    auto back = [&] {
        g().engine().input().pressBack();
        g().frames(1);
    };
    auto toastCount = [&] { return g().toasts().size(); };

    // Cards over home close; settings and super-evolution lead home.
    ASSERT_TRUE(g().press("Canvas/choosePanel/noAdBtn"));
    ASSERT_TRUE(open(PANEL_NAME::noAdPanel));
    back();
    EXPECT_FALSE(open(PANEL_NAME::noAdPanel));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel)) << "the card closed, the screen under it stays";
    ASSERT_TRUE(g().press("Canvas/choosePanel/settingBtn"));
    back();
    EXPECT_FALSE(open(PANEL_NAME::SettingPanel));
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    ASSERT_TRUE(g().press("Canvas/choosePanel/startBtn"));
    g().advance(0.5);
    back();
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    EXPECT_FALSE(open(PANEL_NAME::superEvolutionPanel));

    // In a match: paused behind the pause overlay, with no advertisement; a touch plays on.
    startNormalMatch();
    const int ads = g().native().interstitialsShown();
    g().advance(1.0);
    back();
    EXPECT_TRUE(active("Canvas/gameScenePanel/stopMask"));
    EXPECT_EQ(g().engine().time().timeScale, 0.0f);
    g().advance(8.0);
    EXPECT_EQ(g().native().interstitialsShown(), ads) << "this pause shows no advertisement";
    EXPECT_TRUE(open(PANEL_NAME::gameScenePanel));
    g().pointerDown({360, 600});
    g().frames(2);
    g().pointerUp({360, 600});
    g().frames(1);
    EXPECT_FALSE(active("Canvas/gameScenePanel/stopMask"));
    EXPECT_EQ(g().engine().time().timeScale, 1.0f);

    // The revive offer: its countdown decides, Back does nothing.
    die();
    back();
    EXPECT_TRUE(open(PANEL_NAME::resurgencePanel));
    g().advance(5.2);
    ASSERT_TRUE(open(PANEL_NAME::gameOverPanel));
    // The settlement: home, once its Continue shows.
    back();
    EXPECT_TRUE(open(PANEL_NAME::gameOverPanel)) << "not before Continue is offered";
    g().advance(2.1);
    back();
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    EXPECT_FALSE(open(PANEL_NAME::gameOverPanel));

    // The victory card goes on to the settlement as its button does.
    startNormalMatch();
    hud().showGameSuccessPanel();
    ASSERT_TRUE(open(PANEL_NAME::victoryPanel));
    back();
    EXPECT_FALSE(open(PANEL_NAME::victoryPanel));
    EXPECT_TRUE(open(PANEL_NAME::gameOverPanel));
    g().advance(2.1);
    back();
    ASSERT_TRUE(open(PANEL_NAME::choosePanel));

    // Home: a toast says a second Back quits; only a second one within two seconds does.
    const std::size_t before = toastCount();
    back();
    ASSERT_EQ(toastCount(), before + 1);
    EXPECT_EQ(g().toasts().back(), "Press Back again to quit");
    EXPECT_FALSE(g().engine().quitRequested());
    g().advance(2.5);
    back();
    EXPECT_FALSE(g().engine().quitRequested()) << "too late: this one only asks again";
    EXPECT_EQ(toastCount(), before + 2);
    g().advance(1.0);
    back();
    EXPECT_TRUE(g().engine().quitRequested());
    EXPECT_FALSE(g().engine().frame()) << "the game ends as when its window is closed";
}

// Losing the focus mid-match (another window, the phone's home key) and coming back: the match
// waits behind its pause overlay until the player touches, instead of going on mid-fight.
TEST_F(ScreensFlow, AMatchBackFromTheBackgroundWaitsPausedForATouch) {
    startNormalMatch();
    g().advance(1.0);
    g().engine().input().loseFocus();
    g().frames(1);
    EXPECT_TRUE(active("Canvas/gameScenePanel/stopMask"));
    const double gameTime = g().engine().time().time;
    g().advance(3.0);
    EXPECT_DOUBLE_EQ(g().engine().time().time, gameTime) << "no game time passes until the touch";
    g().pointerDown({360, 600});
    g().frames(1);
    EXPECT_FALSE(active("Canvas/gameScenePanel/stopMask"));
    g().pointerUp({360, 600});
    g().advance(0.5);
    EXPECT_GT(g().engine().time().time, gameTime);

    // On home, the focus coming back changes nothing.
    die();
    g().advance(5.2);
    g().advance(2.1);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
    g().engine().input().loseFocus();
    g().frames(1);
    EXPECT_TRUE(open(PANEL_NAME::choosePanel));
    EXPECT_EQ(g().engine().time().timeScale, 1.0f);
}

// The first match of a fresh install shows how to play, in the game's language, until the first
// drag; a stored setting remembers it, so later matches and later runs go without.
TEST_F(ScreensFlow, TheFirstMatchShowsHowToPlayUntilTheFirstDrag) {
    startNormalMatch();
    EXPECT_TRUE(active("Canvas/gameScenePanel/firstHint"));
    EXPECT_EQ(g().label("Canvas/gameScenePanel/firstHint/hintTxt"), "Drag anywhere to move");
    EXPECT_EQ(g().settingInt("firstMatchHint"), 1);
    // Its finger slides to and fro across the hint, as a drag does.
    const engine::SceneObject* finger = g().find("Canvas/gameScenePanel/firstHint/finger");
    ASSERT_NE(finger, nullptr);
    float lowest = finger->localPosition().x, highest = lowest;
    for (int f = 0; f < 90; ++f) {
        const float before = finger->localPosition().x;
        g().frames(1);
        EXPECT_NE(finger->localPosition().x, before) << "frame " << f << ": the finger stands still";
        lowest = std::min(lowest, finger->localPosition().x);
        highest = std::max(highest, finger->localPosition().x);
    }
    EXPECT_LT(lowest, -100.0f);
    EXPECT_GT(highest, 100.0f);
    EXPECT_LE(highest - lowest, 300.0f);
    EXPECT_TRUE(active("Canvas/gameScenePanel/firstHint")) << "it waits for the player";
    g().drag({360, 500}, {500, 600}, 6);
    EXPECT_FALSE(active("Canvas/gameScenePanel/firstHint")) << "gone at the first drag";

    die();
    g().advance(5.2);
    g().advance(2.1);
    ASSERT_TRUE(g().press("Canvas/gameOverPanel/normalBtn"));
    startNormalMatch();
    EXPECT_FALSE(active("Canvas/gameScenePanel/firstHint")) << "once per install";

    // In Spanish on a fresh install, in Spanish.
    bootWithSettings("{\"languageType\":2}");
    startNormalMatch();
    EXPECT_EQ(g().label("Canvas/gameScenePanel/firstHint/hintTxt"),
              "Arrastra en cualquier lugar para moverte");
}

}  // namespace
}  // namespace fenroot::test
