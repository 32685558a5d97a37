// The finger on the touch surface, the props' periods and drift, and the zoom steps.
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>
#include <set>

#include "engine/core/scene.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/time.h"
#include "engine/ui/ui_layout.h"
#include "engine/world/camera.h"
#include "flows/battle_support.h"
#include "game/core/GameEvents.h"
#include "game/ui/PanelManager.h"

namespace fenroot::test {
namespace {

TEST(BattleDrag, MonsterFollowsTheFingersMovementWithinTheField) {
    GameHarness h;
    Monster* hero = startMatch(h, 1);
    h.frames(1);  // the drag control starts listening on its first live frame
    auto begins = h.record(GameEvents::OnBeginDrag);
    const glm::vec3 start = hero->object().position();
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);

    // Away from the monster: it moves by the finger's movement since the drag began, no jump.
    h.drag({100, 300}, {220, 240}, 6);
    ASSERT_EQ(begins->size(), 1u);
    const glm::vec2 began = std::get<0>(begins->back()).position;
    const glm::vec3 moved = cam->screenToWorld(220, 240, 10) - cam->screenToWorld(began.x, began.y, 10);
    EXPECT_NEAR(hero->object().position().x, start.x + moved.x, 1e-3f);
    EXPECT_NEAR(hero->object().position().y, start.y + moved.y, 1e-3f);
    EXPECT_FLOAT_EQ(hero->object().position().z, 10.0f);
    EXPECT_FLOAT_EQ(hero->Model()->localEulerAngles().y, 135.0f);  // moved right: faces right

    // Straight up: no turn, and pinned below the top tenth of the safe area.
    h.drag({360, 200}, {360, 1270}, 10);
    const auto field = BattleField::current();
    EXPECT_FLOAT_EQ(hero->object().position().y, field->max.y);
    EXPECT_NEAR(cam->worldToScreen(hero->object().position()).y, 0.9f * 1280, 0.5f);
    EXPECT_FLOAT_EQ(hero->Model()->localEulerAngles().y, 135.0f);

    // Far to the left and down: pinned to the corner, facing left.
    h.drag({600, 900}, {-400, -600}, 10);
    EXPECT_FLOAT_EQ(hero->object().position().x, field->min.x);
    EXPECT_FLOAT_EQ(hero->object().position().y, field->min.y);
    EXPECT_FLOAT_EQ(hero->Model()->localEulerAngles().y, -135.0f);
}

TEST(BattleDrag, AFingerAtNoRealPointMovesNothingAndTheMonsterStaysTouchable) {
    GameHarness h;
    Monster* hero = startMatch(h, 3);
    h.frames(1);
    h.drag({360, 640}, {400, 700}, 4);
    const glm::vec3 at = hero->object().position();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // However a point beyond float range got here (a backend, a script, a replay), the drag's
    // clamp does not pass it on, and no position takes it.
    h.drag({360, 640}, {nan, nan}, 4);
    h.drag({360, 640}, {inf, -inf}, 4);
    EXPECT_EQ(hero->object().position(), at);
    hero->object().setPosition({nan, 0, 10});
    hero->object().setLocalPosition({0, inf, 10});
    EXPECT_EQ(hero->object().position(), at);
    // Still where contacts are found: a smaller monster put on it is eaten.
    auto scores = h.record(GameEvents::getScore);
    ASSERT_NE(placeEnemy(1), nullptr);
    h.frames(3);
    EXPECT_EQ(scores->size(), 1u);
}

TEST(BattleDrag, DragsReachTheFieldThroughTheBattleHud) {
    GameHarness h;
    auto* panels = PanelManager::Instance();
    panels->hideUI(com::Tarnwick::UI::PANEL_NAME::choosePanel);
    panels->showUI(com::Tarnwick::UI::PANEL_NAME::gameScenePanel);
    Monster* hero = startMatch(h, 1);
    h.frames(1);
    const glm::vec3 start = hero->object().position();
    h.drag({360, 400}, {360, 200}, 8);
    EXPECT_LT(hero->object().position().y, start.y - 0.5f);
}

TEST(BattleDrag, ANotchedSafeAreaNarrowsTheField) {
    HarnessOptions o;
    o.screen.safeArea = {0, 0, 720, 1000};
    GameHarness h(o);
    Monster* hero = startMatch(h, 1);
    h.frames(1);
    h.drag({360, 300}, {360, 1270}, 10);
    EXPECT_NEAR(engine::Camera::main()->worldToScreen(hero->object().position()).y, 900.0f, 0.5f);
}

// Where an unturned camera sees a screen point, 10 units in front of it (the field's depth), worked
// out from the camera's object, size and the screen as they are now.
glm::vec3 seenAt(const engine::Camera& cam, const engine::ScreenInfo& s, glm::vec2 p) {
    const glm::vec3 at = cam.object().position();
    const float halfH = cam.size,
                halfW = cam.size * static_cast<float>(s.width) / static_cast<float>(s.height);
    return {at.x + (p.x / static_cast<float>(s.width) * 2 - 1) * halfW,
            at.y + (p.y / static_cast<float>(s.height) * 2 - 1) * halfH, at.z + 10};
}

// Between two moves of one drag the camera may move or zoom (a level's zoom step eases in while the
// finger is down), the window may change size, the battle root may move and the main camera may be
// replaced by another: the next move reads each as it is then, for the point under the finger, the
// field's edges and the way back to the screen.
TEST(BattleDrag, EveryMoveSeesTheCameraTheScreenAndTheBattleRootAsTheyAreThen) {
    struct Case {
        const char* what;
        void (*change)(GameHarness&);
    } cases[] = {
        {"the camera moved",
         [](GameHarness&) {
             engine::SceneObject& cam = engine::Camera::main()->object();
             cam.setLocalPosition(cam.localPosition() + glm::vec3(1.5f, -0.75f, 0));
         }},
        {"the camera zoomed",
         [](GameHarness& h) {
             CameraManager::Instance()->SetCameraRatio(3);
             h.advance(2.0);
         }},
        {"the window was resized",
         [](GameHarness& h) {
             h.backend().setScreen({600, 1200, {0, 0, 600, 1200}});
             h.frames(1);
         }},
        {"the battle root moved",
         [](GameHarness&) {
             engine::SceneObject* root = BattleManager::Instance()->BattleRoot();
             root->setLocalPosition(root->localPosition() + glm::vec3(0.5f, 0.25f, 0));
         }},
        {"another main camera took over",
         [](GameHarness& h) {
             const engine::Camera& old = *engine::Camera::main();
             engine::SceneObject& o = h.scene().createObject("Main Camera");
             o.setTag("MainCamera");
             o.setLayer("Battle");
             o.setLocalPosition(old.object().localPosition());
             auto& cam = o.addComponent<engine::Camera>();
             cam.size = old.size;
             cam.cullingLayer = old.cullingLayer;
             h.scene().destroy(old.object());
             h.frames(1);  // the old one is gone once the frame ends
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Monster* hero = startMatch(h, 1);
        h.frames(1);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        ASSERT_EQ(cam->object().worldMatrix(), glm::translate(glm::mat4(1), cam->object().position()))
            << "seenAt takes the camera unturned and unscaled";
        auto begins = h.record(GameEvents::OnBeginDrag);
        const glm::vec3 start = hero->object().position();
        h.pointerDown({300, 500});
        h.frames(1);
        h.pointerMove({340, 540});  // past the threshold: the drag begins here
        h.frames(1);
        ASSERT_EQ(begins->size(), 1u);
        const glm::vec3 offset = start - seenAt(*cam, h.engine().screen(), {340, 540});
        EXPECT_NEAR(cam->worldToScreen(seenAt(*cam, h.engine().screen(), {340, 540})).x, 340, 0.01f);

        c.change(h);
        cam = engine::Camera::main();
        const engine::ScreenInfo s = h.engine().screen();
        const glm::vec2 to{200, 400};
        const glm::vec3 want = offset + seenAt(*cam, s, to);
        h.pointerMove(to);
        h.frames(1);
        EXPECT_NEAR(hero->object().position().x, want.x, 1e-3f);
        EXPECT_NEAR(hero->object().position().y, want.y, 1e-3f);
        const glm::vec2 back = cam->worldToScreen(seenAt(*cam, s, to));
        EXPECT_NEAR(back.x, to.x, 0.01f);
        EXPECT_NEAR(back.y, to.y, 0.01f);

        // Far past the bottom-left corner: pinned to the field of the camera and screen now, whose
        // bottom edge is the banner's top.
        ASSERT_EQ(h.backend().screen().safeArea.y, 0.0f);
        const glm::vec3 corner = seenAt(*cam, s, {0, s.safeArea.y});
        h.pointerMove({-2000, -2000});
        h.frames(1);
        EXPECT_NEAR(hero->object().position().x, corner.x, 1e-3f);
        EXPECT_NEAR(hero->object().position().y, corner.y, 1e-3f);
        const auto field = BattleField::current();
        EXPECT_EQ(field->camera, cam);
        EXPECT_NEAR(field->max.x, seenAt(*cam, s, {s.safeArea.width, 0}).x, 1e-3f);
        h.pointerUp({-2000, -2000});
        h.frames(1);
    }
}

// The banner the home screen asks for lies at the bottom of the screen: while it shows, its strip
// is no part of the field (the finger cannot pin the monster under it, no wave walks there) nor of
// the panels; once it goes ("no ads"), the field and the panels have the whole screen again.
TEST(BattleDrag, TheBannersStripIsNeitherFieldNorPanel) {
    GameHarness h;
    ASSERT_TRUE(h.native().bannerVisible()) << "the home screen asks for the banner";
    const float banner = engine::DesktopNative::bannerHeight(h.engine().screen());
    EXPECT_FLOAT_EQ(h.engine().screen().safeArea.y, banner);
    auto panelBottom = [&](std::string_view path) {
        float k = 1;
        const engine::UiFrame f = engine::UiLayout::resolve(*h.find(path), &k);
        return engine::UiLayout::toScreen(f, k).y;
    };
    EXPECT_NEAR(panelBottom("Canvas/choosePanel"), banner, 0.01f);

    Monster* hero = startMatch(h, 1);
    h.frames(1);
    auto* cam = engine::Camera::main();
    h.drag({360, 600}, {360, -400}, 10);
    EXPECT_NEAR(cam->worldToScreen(hero->object().position()).y, banner, 0.5f)
        << "pinned on the banner's top";
    const auto field = BattleField::current();
    EXPECT_NEAR(cam->worldToScreen(field->max).y, 0.9f * 1280, 0.5f) << "only the bottom edge moved";
    // The waves draw their rows from the same field.
    EXPECT_NEAR(cam->worldToScreen(field->min).y, banner, 0.5f);

    engine::NativeBridge::callStatic("AdHandle", "HideBannerAd");
    EXPECT_FLOAT_EQ(h.engine().screen().safeArea.y, 0.0f);
    h.frames(1);
    EXPECT_NEAR(panelBottom("Canvas/TouchSurface"), 0.0f, 0.01f);
    h.drag({360, 600}, {360, -400}, 10);
    EXPECT_NEAR(cam->worldToScreen(hero->object().position()).y, 0.0f, 0.5f) << "the whole safe area again";
}

// Props: a Potion every 15 s, a Diamond every 30, a BlackHole every 60; Poison only on the 60 s
// beats after the player has reached level 13. Each drifts 20 units across and leaves the field
// once it passes its end point, back into the pool.
TEST(BattleProps, SpawnOnTheirPeriodsAndDriftAcross) {
    struct Case {
        int heroLevel;
        int poison;
    };
    for (Case c : {Case{1, 0}, Case{13, 1}}) {
        GameHarness h(HarnessOptions::seeded(5));
        auto* battle = BattleManager::Instance();
        Monster* hero = startMatch(h, 1);
        battle->waveDuration = 1e9f;
        for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = 0;
        hero->EXP(MonsterDataInfo::GetInstance()->getDataById(c.heroLevel).expNeed);
        parkHero();
        std::map<PropType, int> spawned;
        std::set<std::pair<std::uint32_t, unsigned>> seen;
        double firstPotion = 0;
        for (int f = 0; f < 61 * 60; ++f) {
            h.frames(1);
            for (auto& p : GamePropManager::Instance()->propList)
                if (p && seen.insert({p->objectId().index, p->spawnSerial}).second) {
                    ++spawned[p->propType];
                    if (p->propType == PropType::Potion && !firstPotion) firstPotion = h.engine().time().time;
                }
        }
        EXPECT_EQ(spawned[PropType::Potion], 4) << c.heroLevel;
        EXPECT_EQ(spawned[PropType::Diamond], 2) << c.heroLevel;
        EXPECT_EQ(spawned[PropType::BlackHole], 1) << c.heroLevel;
        EXPECT_EQ(spawned[PropType::Poison], c.poison) << c.heroLevel;
        EXPECT_NEAR(firstPotion, 15.0, 0.05);
        // The Poison timer restarts on its beat either way.
        EXPECT_LT(GamePropManager::Instance()->gamePropDict[PropType::Poison].passTime, 2.0f);
        // A Potion drifts for 20 s: the ones from 45 s and 60 s are out, the earlier two are back.
        auto* pool = PoolManager::Instance();
        EXPECT_EQ(pool->waiting("Potion"), pool->made("Potion") - 2) << c.heroLevel;
        for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = -1e9f;
        h.advance(25);
        EXPECT_TRUE(GamePropManager::Instance()->propList.empty());
        // Every prop came from the objects made ready before the match, reused by name, and all are
        // back.
        for (const char* name : {"Potion", "Diamond", "BlackHole", "Poison"}) {
            EXPECT_EQ(pool->made(name), BattleManager::kPropsReady) << name;
            EXPECT_EQ(pool->waiting(name), pool->made(name)) << name;
        }
    }
}

TEST(BattleProps, PropsStartOutsideTheViewAndWalkTwentyUnits) {
    GameHarness h(HarnessOptions::seeded(9));
    startMatch(h, 1);
    parkHero();
    auto* props = GamePropManager::Instance();
    const auto field = BattleField::current();
    for (int i = 0; i < 20; ++i) props->GenerateAProp(PropType::Diamond);
    ASSERT_EQ(props->propList.size(), 20u);
    const float half = (field->max.x - field->min.x) * 0.5f;
    for (auto& p : props->propList) {
        const glm::vec3 pos = p->object().localPosition();
        // The drift's first step has run already: at most one frame at 1 unit/s from the entry line.
        EXPECT_TRUE(std::abs(pos.x - (field->min.x - half)) < 0.02f ||
                    std::abs(pos.x - (field->max.x + half)) < 0.02f);
        EXPECT_FLOAT_EQ(p->object().localScale().x, 2.0f);
    }
    h.advance(19.5);
    EXPECT_EQ(props->propList.size(), 20u);
    h.advance(1.0);
    EXPECT_TRUE(props->propList.empty());
    EXPECT_EQ(PoolManager::Instance()->waiting("Diamond"), 20u);
}

TEST(BattleZoom, LevelsPickTheirStepAndOnlyBattleAndUiCamerasEase) {
    GameHarness h;
    auto* zoom = CameraManager::Instance();
    engine::SceneObject& other = h.scene().createObject("Minimap");
    other.setLayer("Default");
    auto& otherCam = other.addComponent<engine::Camera>();
    otherCam.size = 3;
    engine::Camera* battleCam = engine::Camera::main();
    engine::Camera* uiCam = h.find("UICamera")->getComponent<engine::Camera>();
    struct Step {
        int level;
        float battle, ui;
    };
    for (Step s : {Step{1, 5, 130}, Step{2, 5, 130}, Step{3, 6, 150}, Step{4, 6, 150}, Step{5, 7, 180},
                   Step{7, 7, 180}, Step{8, 8, 210}, Step{9, 8, 210}, Step{10, 9, 270}, Step{20, 9, 270},
                   Step{0, 5, 130}}) {
        zoom->UpdateCameraRatio(s.level);
        h.advance(1.0);
        EXPECT_NEAR(battleCam->size, s.battle, 1e-3f) << "level " << s.level;
        EXPECT_NEAR(uiCam->size, s.ui, 1e-2f) << "level " << s.level;
    }
    EXPECT_FLOAT_EQ(otherCam.size, 3.0f);
    // Frozen time freezes the easing; a step outside 1-5 changes nothing.
    h.engine().time().timeScale = 0;
    h.frames(1);
    const float frozen = battleCam->size;
    zoom->UpdateCameraRatio(20);
    h.advance(1.0);
    EXPECT_EQ(battleCam->size, frozen);
    h.engine().time().timeScale = 1;
    zoom->SetCameraRatio(6);
    EXPECT_TRUE(h.logged("Fail to get ratioLv:6"));
    h.advance(1.0);
    EXPECT_NEAR(battleCam->size, 9.0f, 1e-3f);
}

}  // namespace
}  // namespace fenroot::test
