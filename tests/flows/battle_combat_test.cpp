// The player's monster meeting enemies and props on a quiet field: eating, growing, injury and its
// blink, death, revive, the forced level and the black hole.
#include <ostream>

#include "engine/core/scene.h"
#include "engine/platform/settings.h"
#include "engine/platform/vibration.h"
#include "engine/world/collider.h"
#include "engine/world/physics.h"
#include "engine/world/text_label.h"
#include "flows/battle_support.h"
#include "game/battle/ThreatLabels.h"
#include "game/core/GameEvents.h"

namespace fenroot::test {
namespace {

using Refresh = std::tuple<int, int, int>;

constexpr int kNeverStored = -1000000;

struct ContactCase {
    const char* what;
    int heroId;
    int heroExp;
    int enemyId;
    int doubleWeight;  // the stored "isDoubleWeight"; kNeverStored: never written
    // expected
    int exp;
    int hp;
    int level;  // of the player's monster after the contact
    bool enemyGone;
    bool dead;
};

// A case reads as what it checks, in failure messages and in the test's name.
void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << c.what;
}

class BattleContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(BattleContact, ResolvesFromThePlayersSide) {
    const ContactCase& c = GetParam();
    GameHarness h;
    if (c.doubleWeight != kNeverStored) h.engine().settings().setInt("isDoubleWeight", c.doubleWeight);
    Monster* hero = startMatch(h, c.heroId);
    ASSERT_NE(hero, nullptr);
    hero->EXP(c.heroExp);
    auto scores = h.record(GameEvents::getScore);
    auto refresh = h.record(GameEvents::refreshLevelUIMsg);
    auto deaths = h.record(GameEvents::playerDeathEvent);
    const int vibrationsBefore = h.engine().vibration().count();

    engine::Ref<Monster> enemy = placeEnemy(c.enemyId);
    ASSERT_TRUE(enemy);
    h.frames(2);

    EXPECT_EQ(hero->EXP(), c.exp) << c.what;
    EXPECT_EQ(hero->HP(), c.hp) << c.what;
    EXPECT_EQ(hero->level(), c.level) << c.what;
    EXPECT_EQ(!enemy, c.enemyGone) << c.what;
    EXPECT_EQ(deaths->size(), c.dead ? 1u : 0u) << c.what;
    EXPECT_EQ(hero->object().activeSelf(), !c.dead) << c.what;
    EXPECT_EQ(h.engine().vibration().count() - vibrationsBefore, 1) << c.what;
    EXPECT_EQ(h.soundCount("audio/sound/eat"), c.enemyGone ? 1u : 0u) << c.what;
    EXPECT_EQ(h.soundCount("audio/sound/levelUp"), c.level > c.heroId ? 1u : 0u) << c.what;
    if (c.enemyGone) {
        ASSERT_EQ(scores->size(), 1u) << c.what;
        EXPECT_EQ(std::get<0>(scores->front()), c.exp - c.heroExp) << c.what;
        const auto reached = BattleManager::Instance()->GetMonsterInfoByExp(c.exp);
        ASSERT_EQ(refresh->size(), 1u) << c.what;
        EXPECT_EQ(refresh->front(), Refresh(reached.level, reached.expNeed, c.exp)) << c.what;
    } else {
        EXPECT_TRUE(scores->empty()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BattleContact,
    ::testing::Values(
        //             what                         hero exp   enemy x2  exp    hp lvl gone   dead
        ContactCase{"equal levels: eat", 1, 0, 1, kNeverStored, 1, 3, 1, true, false},
        ContactCase{"lower level: eat", 3, 27, 1, kNeverStored, 28, 3, 3, true, false},
        ContactCase{"crossing a threshold levels up", 1, 5, 1, kNeverStored, 6, 3, 2, true, false},
        ContactCase{"stored double weight doubles", 1, 0, 1, 2, 2, 3, 1, true, false},
        ContactCase{"stored 1 is the plain weight", 1, 0, 1, 1, 1, 3, 1, true, false},
        // A factor other than 1 or 2 in the settings file counts as 1: no eat without gain, no
        // negative weight, no thousandfold one, no overflow.
        ContactCase{"stored 0 reads as 1", 1, 0, 1, 0, 1, 3, 1, true, false},
        ContactCase{"stored -3 reads as 1", 3, 27, 1, -3, 28, 3, 3, true, false},
        ContactCase{"stored 1000 reads as 1", 2, 6, 2, 1000, 8, 3, 2, true, false},
        ContactCase{"stored 2147483647 reads as 1", 20, 78000, 20, 2147483647, 78130, 3, 20, true, false},
        ContactCase{"one above costs a hit point", 1, 0, 2, kNeverStored, 0, 2, 1, false, false},
        ContactCase{"three above costs a hit point", 1, 0, 4, kNeverStored, 0, 2, 1, false, false},
        ContactCase{"four above kills", 1, 0, 5, kNeverStored, 0, 0, 1, false, true},
        ContactCase{"past the top threshold", 20, 78000, 20, kNeverStored, 78130, 3, 20, true, false}));

// However long the match, the weight stops at the largest 32-bit number instead of wrapping round
// to a negative one.
TEST(BattleGrowth, TheWeightTopsOutAtTheThirtyTwoBitLimit) {
    GameHarness h;
    h.engine().settings().setInt("isDoubleWeight", 2);
    Monster* hero = startMatch(h, 20);
    hero->EXP(2147483647 - 100);
    auto scores = h.record(GameEvents::getScore);
    auto refresh = h.record(GameEvents::refreshLevelUIMsg);
    placeEnemy(20);
    h.frames(2);
    EXPECT_EQ(hero->EXP(), 2147483647);
    ASSERT_EQ(scores->size(), 1u);
    EXPECT_EQ(std::get<0>(scores->front()), 2 * 130);
    ASSERT_EQ(refresh->size(), 1u);
    EXPECT_EQ(std::get<2>(refresh->front()), 2147483647);
    placeEnemy(20, {0.01f, 0, 0});
    h.frames(2);
    EXPECT_EQ(hero->EXP(), 2147483647);
    EXPECT_EQ(hero->level(), 20);
}

TEST(BattleGrowth, OneEatCrossingSeveralThresholdsLevelsUpOnce) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    auto refresh = h.record(GameEvents::refreshLevelUIMsg);
    const std::size_t batsWaiting = PoolManager::Instance()->waiting("Bat");
    placeEnemy(10, {30, 0, 0});  // far off: only the black hole brings it in
    BattleManager::Instance()->EatAllMonster();
    EXPECT_EQ(hero->EXP(), 35);
    EXPECT_EQ(hero->level(), 3);
    ASSERT_EQ(refresh->size(), 1u);
    EXPECT_EQ(refresh->front(), Refresh(3, 50, 35));
    EXPECT_EQ(hero->Model()->name(), "Beholder");
    EXPECT_EQ(hero->Model()->compareTag("Player"), true);
    EXPECT_FLOAT_EQ(hero->Model()->localScale().x, 1.1f * 0.5f);
    EXPECT_EQ(hero->LvTxt()->text, "Level 3");
    // The bar moves to depth 0.5 and the zoom eases to the step of level 3.
    EXPECT_FLOAT_EQ(hero->GetBlood()->object().localPosition().z, 0.5f);
    EXPECT_FLOAT_EQ(CameraManager::Instance()->targets().battleratio, 6.0f);
    // The old model went back to the pool, still visible.
    EXPECT_EQ(PoolManager::Instance()->waiting("Bat"), batsWaiting + 1);
}

TEST(BattleContact, EnemiesAndPropsAmongThemselvesChangeNothing) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    engine::Ref<Monster> small = placeEnemy(1, {30, 0, 0});
    engine::Ref<Monster> big = placeEnemy(12, {30.1f, 0, 0});
    engine::Ref<GameProp> poison = placeProp("Poison");
    poison->object().setPosition(big->object().position());
    h.frames(3);
    EXPECT_TRUE(small && small->object().activeSelf());
    EXPECT_TRUE(big && big->object().activeSelf());
    EXPECT_TRUE(poison->object().activeSelf());
    EXPECT_EQ(BattleManager::Instance()->monsterList.size(), 3u);
    EXPECT_EQ(hero->EXP(), 0);
    EXPECT_TRUE(hero->object().activeSelf());
    // The prop touches both enemies; the two enemies, one box inside the other, make no contact.
    EXPECT_EQ(h.engine().physics().contactCount(), 2u);
}

TEST(BattleFeedback, VibrationObeysTheStoredSwitch) {
    GameHarness h;
    h.engine().settings().setInt("isShock", -2);
    Monster* hero = startMatch(h, 1);
    placeEnemy(1);
    h.frames(2);
    placeEnemy(2, {0.01f, 0, 0});
    h.frames(2);
    EXPECT_EQ(hero->EXP(), 1);
    EXPECT_EQ(hero->HP(), 2);
    EXPECT_EQ(h.engine().vibration().count(), 0);
}

TEST(BattleGrowth, BlackHoleSwallowsEveryEnemyWhateverItsLevel) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    int expected = 0;
    for (int id : {1, 4, 9, 15, 20}) {
        placeEnemy(id, {40, static_cast<float>(id), 0});
        expected += MonsterDataInfo::GetInstance()->getDataById(id).expEat;
    }
    auto scores = h.record(GameEvents::getScore);
    BattleManager::Instance()->EatAllMonster();
    EXPECT_EQ(BattleManager::Instance()->monsterList.size(), 1u);
    EXPECT_EQ(BattleManager::Instance()->monsterList[0].get(), hero);
    EXPECT_EQ(hero->EXP(), expected);
    EXPECT_EQ(scores->size(), 5u);
    EXPECT_EQ(hero->HP(), 3);
}

TEST(BattleGrowth, ForcedLevelShowsTheModelAndKeepsTheExperience) {
    GameHarness h;
    Monster* hero = startMatch(h, 3);
    const int exp = hero->EXP();
    hero->faceWalking(false);
    const float labelHeight = hero->LvTxt()->object().localPosition().y;
    BattleManager::Instance()->controlPlayerLv(25);
    EXPECT_EQ(hero->level(), 20);
    EXPECT_EQ(hero->Model()->name(), "BlackKnight");
    EXPECT_EQ(hero->EXP(), exp);
    EXPECT_TRUE(hero->isInjureCD);
    // The new model stands where the old one stood, at its own row's size, turned as the old one was;
    // the label takes the new row's size and text and stays at its height.
    EXPECT_EQ(hero->Model()->parent(), &hero->object());
    EXPECT_EQ(hero->Model()->localPosition(), glm::vec3(0));
    EXPECT_FLOAT_EQ(hero->Model()->localScale().x, 4.5f * 0.5f);
    EXPECT_FLOAT_EQ(hero->Model()->localEulerAngles().y, -135.0f);
    EXPECT_EQ(hero->LvTxt()->text, "Level 20");
    EXPECT_FLOAT_EQ(hero->LvTxt()->object().localScale().x, 0.12f);
    EXPECT_FLOAT_EQ(hero->LvTxt()->object().localPosition().y, labelHeight);
    // An eat meanwhile never lowers the model.
    placeEnemy(1);
    h.frames(2);
    EXPECT_EQ(hero->level(), 20);
    EXPECT_EQ(hero->EXP(), exp + 1);
    // Back to the level the experience has reached.
    BattleManager::Instance()->controlPlayerLv(
        BattleManager::Instance()->GetMonsterInfoByExp(hero->EXP()).level);
    EXPECT_EQ(hero->level(), 3);  // 27 + 1 is past level 2's threshold
    EXPECT_EQ(hero->Model()->name(), "Beholder");
}

// The blink: 19 steps of 0.1 s, invulnerable throughout; bigger monsters cost nothing meanwhile,
// smaller ones are still eaten, and three hits spaced past the blink kill.
TEST(BattleInjury, BlinkGuardsForOnePointNineSecondsAndThreeHitsKill) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    auto injuries = h.record(GameEvents::OnInjure);
    auto deaths = h.record(GameEvents::playerDeathEvent);

    placeEnemy(2);
    h.frames(2);
    EXPECT_EQ(hero->HP(), 2);
    EXPECT_TRUE(hero->isInjureCD);

    // During the blink: a bigger monster costs nothing, a smaller one is eaten.
    h.advance(0.5);
    placeEnemy(3, {0.02f, 0, 0});
    placeEnemy(1, {-0.02f, 0, 0});
    h.frames(2);
    EXPECT_EQ(hero->HP(), 2);
    EXPECT_EQ(hero->EXP(), 1);
    EXPECT_EQ(injuries->size(), 1u);

    // The renderers blink; the model ends visible and the guard drops after 1.9 s.
    h.advance(1.3);
    EXPECT_TRUE(hero->isInjureCD);
    h.advance(0.15);
    EXPECT_FALSE(hero->isInjureCD);
    std::vector<engine::MeshRenderer*> renderers;
    hero->Model()->getComponentsInChildren<engine::MeshRenderer>(renderers, true);
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) EXPECT_TRUE(r->enabled());

    // The level-3 enemy still overlaps, but a contact is only its beginning: clear the field, then
    // two more hits spaced past the blink kill.
    BattleManager::Instance()->PlayerReviveEvent();  // clears enemies; hp back to 3, blinks again
    h.advance(2.0);
    for (int i = 0; i < 3; ++i) {
        placeEnemy(2, {0.01f * static_cast<float>(i), 0, 0});
        h.frames(2);
        h.advance(2.0);
    }
    EXPECT_EQ(hero->HP(), 0);
    EXPECT_EQ(deaths->size(), 1u);
    EXPECT_FALSE(hero->object().activeSelf());
    // Dead, the player stays in the list with its experience and level.
    EXPECT_EQ(BattleManager::Instance()->monsterList[0].get(), hero);
}

// A blink started while another runs (an injury, then a super power that ends within 1.9 s)
// replaces it: the player stays invulnerable until the newest blink ends, and not a frame longer.
TEST(BattleInjury, ANewBlinkReplacesTheRunningOne) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    std::vector<engine::MeshRenderer*> renderers;
    auto visible = [&] {
        renderers.clear();
        hero->Model()->getComponentsInChildren<engine::MeshRenderer>(renderers, true);
        return !renderers.empty() && renderers.front()->enabled();
    };
    placeEnemy(2);  // an injury: the first blink
    h.frames(2);
    ASSERT_EQ(hero->HP(), 2);
    h.advance(1.0);
    BattleManager::Instance()->controlPlayerLv(1);  // the super power ends: a second blink
    h.advance(1.0);                                 // the first blink would have ended by now
    EXPECT_TRUE(hero->isInjureCD);
    placeEnemy(3, {0.01f, 0, 0});
    h.frames(2);
    EXPECT_EQ(hero->HP(), 2) << "hit during the newest blink";
    // While the guard holds the model blinks; when it drops, the model stays shown.
    bool blinked = false;
    while (hero->isInjureCD) {
        blinked |= !visible();
        h.frames(1);
    }
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(visible());
    h.frames(12);
    EXPECT_TRUE(visible()) << "no older blink goes on hiding the model";
    placeEnemy(3, {0.02f, 0, 0});
    h.frames(2);
    EXPECT_EQ(hero->HP(), 1) << "no guard once the blink is over";
}

// The bar eases towards the hit points at any frame rate: a long frame closes the gap, it does not
// step past it (at 0.2 s the bar used to swing between two values, at 0.3 s to run away).
TEST(BattleInjury, TheHealthBarSettlesAtLongFrames) {
    for (double step : {1.0 / 60.0, 0.1, 0.2, 0.3}) {
        HarnessOptions o;
        o.step = step;
        GameHarness h(o);
        Monster* hero = startMatch(h, 1);
        placeEnemy(2);
        h.frames(2);
        ASSERT_EQ(hero->HP(), 2) << step;
        h.advance(1.5);
        Blood* bar = hero->GetBlood();
        for (int i = 0; i < 3; ++i, h.frames(1)) {
            EXPECT_NEAR(bar->lastHP1, 2.0f, 0.01f) << step;
            EXPECT_NEAR(bar->lastHP2, 2.0f, 0.01f) << step;
            EXPECT_NEAR(bar->bloodBar->localScale().x, 2.0f / 3.0f, 0.01f) << step;
            EXPECT_NEAR(bar->bloodBarReduce->localScale().x, 2.0f / 3.0f, 0.01f) << step;
        }
    }
}

// Hit and death sparks appear on the body of every monster of the ladder, small or large: inside
// the monster's contact box, wherever its centre lies in the model.
TEST(BattleEffects, SparksAppearOnTheBodyOfEveryModel) {
    GameHarness h;
    Monster* hero = startMatch(h, 20);
    engine::SceneObject* effects = h.engine().scene().findWithTag("EffectRoot");
    ASSERT_NE(effects, nullptr);
    for (int id = 1; id <= 20; ++id) {
        Monster* enemy = placeEnemy(id, {25, 0, 0});  // away from the player: the eat below is the only one
        ASSERT_NE(enemy, nullptr) << id;
        const engine::WorldBox box =
            enemy->object().getComponentInChildren<engine::BoxCollider>()->worldBox();
        hero->Eat(*enemy);  // as the black hole eats: hit sparks, then the death burst
        ASSERT_GE(effects->childCount(), 2u);
        for (std::size_t k : {effects->childCount() - 2, effects->childCount() - 1}) {
            const engine::SceneObject& spark = effects->child(k);
            const glm::vec3 d = spark.position() - box.center;
            for (const glm::vec3& half : box.halfAxes) {
                const float extent = glm::length(half);
                EXPECT_LE(std::abs(glm::dot(d, half / extent)), extent)
                    << spark.name() << " off the body of row " << id;
            }
        }
    }
}

TEST(BattleProps, EachKindHasItsEffectAndPoisonKillsEvenDuringTheBlink) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    auto potions = h.record(GameEvents::getPotion);
    auto diamonds = h.record(GameEvents::getSuperPower);
    auto holes = h.record(GameEvents::getBlackHole);
    auto deaths = h.record(GameEvents::playerDeathEvent);

    for (const char* name : {"Potion", "Diamond", "BlackHole"}) {
        const std::size_t waiting = PoolManager::Instance()->waiting(name);
        engine::Ref<GameProp> prop = placeProp(name);
        ASSERT_TRUE(prop) << name;
        h.frames(2);
        EXPECT_FALSE(prop->object().activeSelf()) << name << " taken";
        EXPECT_EQ(PoolManager::Instance()->waiting(name), waiting) << name << " back in the pool";
    }
    EXPECT_EQ(potions->size(), 1u);
    EXPECT_EQ(diamonds->size(), 1u);
    EXPECT_EQ(holes->size(), 1u);
    EXPECT_TRUE(GamePropManager::Instance()->propList.empty());
    EXPECT_TRUE(h.logged("GetPropEffect:Potion"));

    BattleManager::Instance()->controlPlayerLv(1);  // starts a blink
    ASSERT_TRUE(hero->isInjureCD);
    placeProp("Poison");
    h.frames(2);
    EXPECT_EQ(deaths->size(), 1u);
    EXPECT_FALSE(hero->object().activeSelf());
    EXPECT_EQ(hero->HP(), 3);  // poison kills whatever the hit points
}

TEST(BattleRevive, ClearsTheFieldAndBringsThePlayerBackBlinking) {
    GameHarness h;
    Monster* hero = startMatch(h, 4);
    hero->EXP(90);
    placeEnemy(9);  // 5 above: dies at once
    h.frames(2);
    ASSERT_FALSE(hero->object().activeSelf());
    // While dead the field fills up again.
    const std::size_t potions = PoolManager::Instance()->waiting("Potion");
    const std::size_t diamonds = PoolManager::Instance()->waiting("Diamond");
    for (int i = 0; i < 4; ++i) placeEnemy(1, {20, static_cast<float>(i), 0});
    engine::Ref<GameProp> taken = placeProp("Potion");
    h.frames(1);
    GamePropManager::Instance()->RecycleProps(*taken);  // taken just before the revive
    placeProp("Diamond")->object().setPosition({30, 0, 10});

    h.engine().events().broadcast(GameEvents::PlayerReviveEvent);
    EXPECT_EQ(BattleManager::Instance()->monsterList.size(), 1u);
    EXPECT_TRUE(GamePropManager::Instance()->propList.empty());
    EXPECT_EQ(PoolManager::Instance()->waiting("Potion"), potions);  // not pooled a second time
    EXPECT_EQ(PoolManager::Instance()->waiting("Diamond"), diamonds);
    EXPECT_TRUE(hero->object().activeSelf());
    EXPECT_EQ(hero->HP(), 3);
    EXPECT_EQ(hero->EXP(), 90);
    EXPECT_EQ(hero->level(), 4);
    EXPECT_TRUE(hero->isInjureCD);
    h.advance(1.95);
    EXPECT_FALSE(hero->isInjureCD);
}

TEST(BattleEnd, ClearsEverythingAndTheNextMatchStartsFresh) {
    GameHarness h;
    auto refresh = h.record(GameEvents::refreshLevelUIMsg);
    Monster* hero = startMatch(h, 1, false);
    EXPECT_EQ(hero->object().name(), "Player");
    EXPECT_TRUE(hero->object().compareTag("Player"));
    EXPECT_TRUE(hero->object().find("shadowPre/aperture")->activeSelf());
    EXPECT_EQ(refresh->front(), Refresh(1, 5, 0));
    h.advance(20);
    auto* battle = BattleManager::Instance();
    EXPECT_GT(battle->monsterList.size(), 1u);
    battle->controlPlayerLv(2);  // ends mid-blink
    battle->BattleEnd();
    EXPECT_TRUE(battle->monsterList.empty());
    EXPECT_TRUE(GamePropManager::Instance()->propList.empty());
    EXPECT_EQ(battle->wavePassTime, 0.0f);
    EXPECT_FLOAT_EQ(CameraManager::Instance()->targets().battleratio, 5.0f);
    h.advance(2.0);  // the blink and the walks find their monsters gone
    EXPECT_EQ(h.find("BattleRoot")->childCount(), 0u);
    // The match's registrations ended with it: the battle's revive handler with BattleEnd, the
    // player's drag handlers with its monster. A revive after the end finds no listener; a new
    // match starts from the table again.
    auto& bus = h.engine().events();
    EXPECT_EQ(bus.handlerCount(GameEvents::PlayerReviveEvent.name), 0u);
    EXPECT_EQ(bus.handlerCount(GameEvents::OnDrag.name), 0u);
    bus.broadcast(GameEvents::PlayerReviveEvent);
    bus.broadcast(GameEvents::OnDrag, engine::PointerEventData{});
    refresh->clear();
    Monster* next = startMatch(h, 5);
    EXPECT_EQ(bus.handlerCount(GameEvents::PlayerReviveEvent.name), 1u);
    EXPECT_EQ(bus.handlerCount(GameEvents::OnDrag.name), 1u);
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(next->EXP(), 100);
    EXPECT_EQ(refresh->front(), Refresh(5, 200, 100));
    // The first enemies are drawn around level 4: an experience equal to a threshold stays below it.
    EXPECT_EQ(battle->GetMonsterInfoByExp(next->EXP()).level, 4);
}

}  // namespace
}  // namespace fenroot::test

namespace fenroot::test {
namespace {

// Each enemy's label says what a touch would do now, in colours told apart without full colour
// sight, with "kills" also bold; the player's label stands apart from all. A level change retints
// at once.
TEST(ThreatLabelsFlow, EnemyLabelsTellFoodFromHurtFromDeathAndFollowThePlayersLevel) {
    GameHarness h;
    auto* battle = BattleManager::Instance();
    Monster* hero = startMatch(h, 5);
    parkHero();
    struct Case {
        int level;
        ThreatLabels::Threat at5, at9;
    };
    using T = ThreatLabels::Threat;
    const Case cases[] = {{3, T::Eatable, T::Eatable}, {5, T::Eatable, T::Eatable}, {6, T::Hurts, T::Eatable},
                          {8, T::Hurts, T::Eatable},   {9, T::Kills, T::Eatable},   {12, T::Kills, T::Hurts},
                          {13, T::Kills, T::Kills}};
    std::vector<Monster*> enemies;
    for (const Case& c : cases) enemies.push_back(placeEnemy(c.level, {0, 50, 0}));
    h.frames(1);
    auto check = [&](bool after) {
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const T want = after ? cases[i].at9 : cases[i].at5;
            const engine::TextLabel3D* label = enemies[i]->LvTxt();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text, "Level " + std::to_string(cases[i].level)) << "the text stays";
            EXPECT_EQ(label->color, ThreatLabels::colorOf(want))
                << cases[i].level << (after ? " at 9" : " at 5");
            EXPECT_EQ(label->bold, want == T::Kills) << cases[i].level;
            // Where labels crowd the deadlier goes over the other, and "kills" is larger as well.
            for (std::size_t j = 0; j < enemies.size(); ++j) {
                const T other = after ? cases[j].at9 : cases[j].at5;
                const engine::TextLabel3D* b = enemies[j]->LvTxt();
                if (want > other) {
                    EXPECT_GT(label->priority, b->priority) << cases[i].level << " over " << cases[j].level;
                }
                EXPECT_EQ(label->size > b->size, want == T::Kills && other != T::Kills)
                    << cases[i].level << " against " << cases[j].level;
            }
        }
        const engine::TextLabel3D* own = hero->LvTxt();
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->bold);
        for (Monster* e : enemies) {
            EXPECT_GT(own->priority, e->LvTxt()->priority) << "the player's label goes over every other";
            EXPECT_GT(own->size, e->LvTxt()->size);
            EXPECT_NE(own->color, e->LvTxt()->color);
        }
    };
    check(false);
    battle->controlPlayerLv(9);
    h.frames(1);
    check(true);

    // A label goes back to the pool with its monster and comes out again on another one: it says
    // what the new one is, not what the old one was.
    const engine::TextLabel3D* deadly = enemies.back()->LvTxt();
    ASSERT_EQ(ThreatLabels::threatOf(enemies.back()->level(), hero->level()), T::Kills);
    battle->RecycleMonster(*enemies.back());
    h.frames(1);
    Monster* heir = nullptr;
    for (int i = 0; i < 200 && !heir; ++i)
        if (Monster* e = placeEnemy(3, {0, 50, 0}); e->LvTxt() == deadly) heir = e;
    ASSERT_NE(heir, nullptr) << "the pool hands every label out again";
    h.frames(1);
    EXPECT_EQ(deadly->color, ThreatLabels::colorOf(T::Eatable));
    EXPECT_FALSE(deadly->bold);
    EXPECT_EQ(deadly->size, enemies.front()->LvTxt()->size);
    EXPECT_EQ(deadly->priority, enemies.front()->LvTxt()->priority);

    // The three meanings differ in lightness too, so they hold apart without hue.
    auto lightness = [](engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    const float eat = lightness(ThreatLabels::colorOf(T::Eatable)),
                hurt = lightness(ThreatLabels::colorOf(T::Hurts)),
                kill = lightness(ThreatLabels::colorOf(T::Kills));
    EXPECT_GT(std::fabs(hurt - eat), 0.1f);
    EXPECT_GT(std::fabs(eat - kill), 0.1f);
    EXPECT_GT(std::fabs(hurt - kill), 0.1f);
}

}  // namespace
}  // namespace fenroot::test
