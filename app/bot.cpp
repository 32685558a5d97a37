#include "app/bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/platform/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/press_point.h"
#include "engine/world/camera.h"
#include "engine/world/collider.h"
#include "game/battle/BattleField.h"
#include "game/battle/BattleManager.h"
#include "game/battle/GamePropManager.h"
#include "game/battle/Monster.h"
#include "game/battle/TouchBrocaster.h"
#include "game/core/GameEvents.h"
#include "game/data/MonsterData.h"
#include "game/ui/PanelManager.h"
#include "game/ui/gameScenePanel.h"

namespace fenroot::app {

using com::Tarnwick::UI::PANEL_NAME;

namespace {

constexpr float kDragSlop = 10.0f;      // the event system's distance before a press becomes a drag
constexpr float kEdgeInset = 40.0f;     // a finger near the glass's edge lifts and starts again
constexpr float kPressReach = 0.28f;    // of the shorter screen side, behind the centre
constexpr double kRelift = 2.0 / 60.0;  // a finger lifted comes down again after this long
constexpr float kCloseCall = 0.5f;      // gaps to danger, in the hero's reach, that are planned every frame

// Paths of the controls the bot taps.
constexpr std::string_view kStartBtn = "Canvas/choosePanel/startBtn";
constexpr std::string_view kNormalStartBtn = "Canvas/superEvolutionPanel/normalStartBtn";
constexpr std::string_view kReviveBtn = "Canvas/resurgencePanel/reviveBtn";
constexpr std::string_view kNoThanksBtn = "Canvas/resurgencePanel/noThanksBtn";
constexpr std::string_view kHomeBtn = "Canvas/gameOverPanel/normalBtn";
constexpr std::string_view kVictoryOkBtn = "Canvas/victoryPanel/okBtn";
constexpr std::string_view kCardCloseBtn = "Canvas/noAdPanel/card/closeBtn";
constexpr std::string_view kSettingsCloseBtn = "Canvas/SettingPanel/card/closeBtn";
constexpr std::string_view kBlackHoleBtn = "Canvas/gameScenePanel/blackHoleSlot/blackHoleNode";

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// The box a contact is tested with, on the field's plane: the first collider under `obj` (its
/// world centre sits above the object's feet), else a small box at the object.
SteerBody contactBox(engine::SceneObject& obj, engine::BoxCollider* box) {
    SteerBody b;
    if (!box) {
        b.pos = {obj.position().x, obj.position().y};
        return b;
    }
    const engine::WorldBox w = box->worldBox();
    b.pos = {w.center.x, w.center.y};
    b.half = {0.0f, 0.0f};
    for (const glm::vec3& a : w.halfAxes) b.half += glm::vec2(std::abs(a.x), std::abs(a.y));
    return b;
}

glm::vec2 xy(const glm::vec3& v) {
    return {v.x, v.y};
}

}  // namespace

glm::vec2 Bot::velocityOf(const Track* before, glm::vec2 pos, float dt) {
    if (dt <= 0 || !before) return {0.0f, 0.0f};
    return (pos - before->pos) / dt;
}

Bot::Bot(BotConfig config) : config_(config), rng_(config.seed ^ 0xB07B07B07ull) {
    view_.monsters.reserve(128);
    view_.props.reserve(16);
    tracks_.reserve(128);
    previousTracks_.reserve(128);
}

Bot& Bot::attach(engine::Engine& engine, BotConfig config) {
    engine::SceneObject& obj = engine.scene().createObject("Bot", nullptr);
    return obj.addComponent<Bot>(config);
}

void Bot::onStart() {
    // Meals by level, from the ladder: what eating a monster of that level gives.
    for (const auto& [id, row] : MonsterDataInfo::GetInstance()->getDataList())
        if (row.level >= 1 && row.level < static_cast<int>(mealOfLevel_.size())) {
            mealOfLevel_[static_cast<std::size_t>(row.level)] = static_cast<float>(row.expEat);
            needOfLevel_[static_cast<std::size_t>(row.level)] = row.expNeed;
        }
    auto& bus = engine::events();
    subscriptions_ += bus.add(GameEvents::getScore, this, &Bot::onScore);
    subscriptions_ += bus.add(GameEvents::playerDeathEvent, this, &Bot::onDeath);
    subscriptions_ += bus.add(GameEvents::PlayerReviveEvent, this, &Bot::onRevive);
    subscriptions_ += bus.add(GameEvents::getPotion, this, &Bot::onPotion);
}

void Bot::onScore(int weight) {
    ++stats_.eats;
    stats_.weight += weight;
}
void Bot::onDeath() {
    ++stats_.deaths;
}
void Bot::onRevive() {
    ++stats_.revives;
    ++revivesThisMatch_;
}
void Bot::onPotion() {
    ++stats_.potions;
}

std::int32_t Bot::levelOfExp(std::int32_t exp) const {
    // The ladder's rule: the first level whose threshold the experience has not passed.
    std::int32_t top = 1;
    for (std::size_t lv = 1; lv < needOfLevel_.size(); ++lv) {
        if (mealOfLevel_[lv] <= 0) continue;  // no such row
        top = static_cast<std::int32_t>(lv);
        if (needOfLevel_[lv] >= exp) return top;
    }
    return top;
}

float Bot::pause(float lo, float hi) {
    const double u = static_cast<double>(splitmix(rng_) >> 11) * (1.0 / 9007199254740992.0);
    return lo + static_cast<float>(u) * (hi - lo);
}

Bot::Screen Bot::currentScreen() const {
    const PanelManager* panels = PanelManager::Instance();
    // Cards over a screen come first: they take the touches.
    if (panels->isOpen(PANEL_NAME::noAdPanel)) return Screen::Card;
    if (panels->isOpen(PANEL_NAME::SettingPanel)) return Screen::Settings;
    if (panels->isOpen(PANEL_NAME::resurgencePanel)) return Screen::Revive;
    if (panels->isOpen(PANEL_NAME::gameOverPanel)) return Screen::Settlement;
    if (panels->isOpen(PANEL_NAME::victoryPanel)) return Screen::Victory;
    if (panels->isOpen(PANEL_NAME::superEvolutionPanel)) return Screen::StartChoice;
    if (panels->isOpen(PANEL_NAME::choosePanel)) return Screen::Home;
    if (panels->isOpen(PANEL_NAME::gameScenePanel)) return Screen::Battle;
    return Screen::None;
}

void Bot::lateUpdate() {
    const auto began = std::chrono::steady_clock::now();
    clock_ += engine::time().unscaledDeltaTime;
    act();
    thinkingNanos_ +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began)
            .count();
}

void Bot::act() {
    auto& battle = *BattleManager::Instance();
    const bool running = battle.state == BattleState::START;
    if (running && !inMatch_) {
        ++stats_.matches;
        revivesThisMatch_ = 0;
        matchLevel_ = 0;
        steering_.reset();
        framesToPlan_ = 0;
        unseenTime_ = 0;
    }
    inMatch_ = running;

    // A tap is a press in one frame and the release in the next, where it went down.
    if (tapHeld_) {
        engine::input().pointerUp(tapAt_.x, tapAt_.y);
        tapHeld_ = false;
        return;
    }

    const Screen s = currentScreen();
    if (s != screen_) onScreen(s);
    if (s != Screen::Battle) {
        // The finger lifts in a frame of its own before any tap: a tap must not land while the
        // drag's finger is still down.
        if (fingerDown_) {
            releaseFinger();
            return;
        }
        if (clock_ < readyAt_) return;
    }

    switch (s) {
        case Screen::Home:
            tap(kStartBtn);
            break;
        case Screen::StartChoice:
            tap(kNormalStartBtn);
            break;  // shows two seconds after the panel
        case Screen::Revive:
            if (!reviveAsked_ && revivesThisMatch_ < config_.revivesPerMatch) {
                if (tap(kReviveBtn)) {
                    reviveAsked_ = true;
                    readyAt_ = clock_ + 1.0;  // the video's answer comes; if it failed, decline
                }
            } else {
                tap(kNoThanksBtn);  // shows from the count of three
            }
            break;
        case Screen::Settlement:
            tap(kHomeBtn);
            break;
        case Screen::Victory:
            tap(kVictoryOkBtn);
            break;
        case Screen::Card:
            tap(kCardCloseBtn);
            break;
        case Screen::Settings:
            tap(kSettingsCloseBtn);
            break;
        case Screen::Battle:
            playBattle();
            break;
        case Screen::None:
            break;
    }
}

void Bot::onScreen(Screen s) {
    previousScreen_ = screen_;
    screen_ = s;
    // A person takes a moment to read a new screen before touching it.
    readyAt_ = clock_ + pause(0.3f, 0.7f);
    if (s == Screen::Revive) reviveAsked_ = false;
    if (s == Screen::Settlement) ++stats_.settlements;
    if (s == Screen::Home && previousScreen_ == Screen::Settlement) ++stats_.homecomings;
}

bool Bot::tap(std::string_view path) {
    const engine::PressPoint p = engine::findPressPoint(engine::Engine::current(), path);
    if (!p) return false;  // not there, not interactable, covered, or sliding in
    const glm::vec2 at = p.at;
    engine::input().pointerDown(at.x, at.y);
    tapHeld_ = true;
    tapAt_ = at;
    ++stats_.taps;
    readyAt_ = clock_ + pause(0.4f, 0.8f);  // no second tap on the same button
    return true;
}

void Bot::releaseFinger() {
    if (!fingerDown_) return;
    engine::input().pointerUp(finger_.x, finger_.y);
    fingerDown_ = false;
    dragging_ = false;
    fingerReadyAt_ = clock_ + kRelift;
}

bool Bot::pressFinger(glm::vec2 towards) {
    const engine::ScreenInfo screen = engine::Engine::current().screen();
    const glm::vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const glm::vec2 centre = size * 0.5f;
    const float reach = std::min(size.x, size.y) * kPressReach;
    const auto& events = engine::Engine::current().eventSystem();
    // Behind the centre, so there is room to move the way it wants to go; else anywhere the touch
    // surface shows (the HUD's boards cover parts of it).
    const glm::vec2 tries[] = {centre - towards * reach,      centre,
                               centre + glm::vec2(0, -reach), centre + glm::vec2(0, reach),
                               centre + glm::vec2(-reach, 0), centre + glm::vec2(reach, 0)};
    auto press = [&](glm::vec2 at) {
        engine::input().pointerDown(at.x, at.y);
        fingerDown_ = true;
        dragging_ = false;
        finger_ = pressedAt_ = at;
    };
    for (glm::vec2 at : tries) {
        engine::SceneObject* hit = events.raycast(at);
        if (!hit || !hit->getComponent<TouchBrocaster>()) continue;
        press(at);
        return true;
    }
    // Something covers the whole field (the pause's mask): a touch anywhere lifts it.
    press(centre);
    return false;
}

const Bot::Track* Bot::previousTrack(engine::ObjectId id, std::size_t& hint) const {
    // The lists keep the field's order, so the search usually finds it at the hint.
    const std::size_t n = previousTracks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (hint + i) % n;
        const Track& t = previousTracks_[j];
        if (t.id.index == id.index && t.id.generation == id.generation) {
            hint = j + 1;
            return &t;
        }
    }
    return nullptr;
}

engine::BoxCollider* Bot::boxOf(engine::SceneObject& obj, engine::ObjectId model, const Track* before) const {
    // Last frame's box holds while the model is the same one and the box is still live on it: the
    // first box under the object is the model's (nothing else a monster or prop carries has one).
    if (before && before->model == model)
        if (engine::BoxCollider* box = before->box.get(); box && box->object().activeInHierarchy())
            return box;
    return obj.getComponentInChildren<engine::BoxCollider>();
}

void Bot::see(const BattleField& field, Monster& hero, float dt) {
    view_.clear();
    std::swap(tracks_, previousTracks_);
    tracks_.clear();
    std::size_t hint = 0;

    engine::SceneObject& heroObj = hero.object();
    const SteerBody heroBox = contactBox(heroObj, heroObj.getComponentInChildren<engine::BoxCollider>());
    view_.heroPos = heroBox.pos;
    view_.heroHalf = heroBox.half;
    view_.heroLevel = hero.level();
    view_.heroHp = hero.HP();
    view_.heroShielded = hero.isInjureCD;
    const auto lv = static_cast<std::size_t>(std::clamp(hero.level(), 1, 20));
    view_.heroMeal = std::max(mealOfLevel_[lv], 1.0f);
    // The field holds the monster's feet; the box rides above them.
    const glm::vec2 lift = heroBox.pos - xy(heroObj.position());
    view_.fieldMin = xy(field.min) + lift;
    view_.fieldMax = xy(field.max) + lift;

    const auto& list = BattleManager::Instance()->monsterList;
    for (std::size_t i = 1; i < list.size(); ++i) {
        Monster* m = list[i].get();
        if (!m || !m->object().activeInHierarchy()) continue;
        const Track* before = previousTrack(m->objectId(), hint);
        const engine::ObjectId model = m->Model() ? m->Model()->objectId() : engine::ObjectId{};
        engine::BoxCollider* box = boxOf(m->object(), model, before);
        SteerMonster s;
        static_cast<SteerBody&>(s) = contactBox(m->object(), box);
        s.level = m->level();
        s.weight = mealOfLevel_[static_cast<std::size_t>(std::clamp(s.level, 1, 20))];
        s.vel = velocityOf(before, s.pos, dt);
        tracks_.push_back({m->objectId(), s.pos, model, box});
        view_.monsters.push_back(s);
    }
    for (const auto& ref : GamePropManager::Instance()->propList) {
        GameProp* p = ref.get();
        if (!p || !p->object().activeInHierarchy()) continue;
        const Track* before = previousTrack(p->objectId(), hint);
        const engine::ObjectId model = p->object().objectId();
        engine::BoxCollider* box = boxOf(p->object(), model, before);
        SteerProp s;
        static_cast<SteerBody&>(s) = contactBox(p->object(), box);
        s.kind = p->propType;
        s.vel = velocityOf(before, s.pos, dt);
        tracks_.push_back({p->objectId(), s.pos, model, box});
        view_.props.push_back(s);
    }
}

void Bot::playBattle() {
    auto& battle = *BattleManager::Instance();
    Monster* hero = battle.heroEntity.get();
    // The field is where the main camera looks; it is read only in the frames that plan.
    const engine::Camera* camera = engine::Camera::main();
    if (battle.state != BattleState::START || !hero || !hero->object().activeInHierarchy() || !camera) {
        releaseFinger();
        return;
    }
    // Growth as the weight counts it (a diamond's borrowed top level is not the bot's own).
    const std::int32_t grown = levelOfExp(hero->EXP());
    if (matchLevel_ == 0) matchLevel_ = grown;
    if (grown > matchLevel_) {
        stats_.levelUps += grown - matchLevel_;
        matchLevel_ = grown;
    }
    stats_.bestLevel = std::max(stats_.bestLevel, grown);

    // Paused (the HUD stops the game after a while without a touch): a fresh touch goes on.
    if (engine::time().timeScale == 0 && fingerDown_) {
        releaseFinger();
        return;
    }

    if (wantBlackHole_) {
        // Lift the dragging finger, then tap the charge.
        if (fingerDown_) {
            releaseFinger();
            return;
        }
        wantBlackHole_ = false;
        if (tap(kBlackHoleBtn)) return;
    }

    const engine::Camera& cam = *camera;
    const glm::vec3 heroAt = hero->object().position();
    const glm::vec2 heroScreen = cam.worldToScreen(heroAt);
    unseenTime_ += engine::time().deltaTime;
    const bool planning = framesToPlan_-- <= 0;
    if (planning) {
        see(*BattleField::current(), *hero, unseenTime_);
        const float pixelsPerUnit =
            std::max(glm::length(cam.worldToScreen(heroAt + glm::vec3(1, 0, 0)) - heroScreen), 1e-3f);
        unseenTime_ = 0;
        view_.heroSpeed = config_.fingerSpeed / pixelsPerUnit;
        plan_ = steering_.choose(view_);
        // Close to something that hurts, every frame counts: the next one is planned too.
        const float reach = std::max(view_.heroHalf.x, view_.heroHalf.y) + 0.5f;
        framesToPlan_ = plan_.cornered || plan_.nearestDanger < kCloseCall * reach ? 0 : kPlanEvery - 1;
    }
    const SteerChoice& choice = plan_;

    // A charge of the black hole is for when something big is about to land.
    auto* hud = static_cast<gameScenePanel*>(PanelManager::Instance()->panel(PANEL_NAME::gameScenePanel));
    if (planning && hud && hud->blackHoleCount > 0 && !view_.heroShielded &&
        (choice.cornered || choice.nearestDanger < 0.25f * std::max(view_.heroHalf.x, view_.heroHalf.y))) {
        wantBlackHole_ = true;
        releaseFinger();
        return;
    }

    const float dt = std::max(engine::time().unscaledDeltaTime, 1e-4f);
    glm::vec2 step = cam.worldToScreen(heroAt + glm::vec3(choice.velocity * dt, 0.0f)) - heroScreen;
    const float len = glm::length(step);
    if (len > 1e-3f) lastScreenDir_ = step / len;

    if (!fingerDown_) {
        if (clock_ >= fingerReadyAt_) pressFinger(lastScreenDir_);
        return;
    }
    if (!dragging_) {
        // The first movement has to carry the press past the drag threshold.
        if (len < 1e-3f) return;
        if (glm::length(finger_ + step - pressedAt_) < kDragSlop + 1.0f)
            step = lastScreenDir_ * (kDragSlop + 1.0f);
    }
    const glm::vec2 next = finger_ + step;
    const engine::ScreenInfo screen = engine::Engine::current().screen();
    if (next.x < kEdgeInset || next.y < kEdgeInset ||
        next.x > static_cast<float>(screen.width) - kEdgeInset ||
        next.y > static_cast<float>(screen.height) - kEdgeInset) {
        releaseFinger();  // out of glass: lift and put the finger down behind the centre
        return;
    }
    if (len < 1e-3f) return;  // holding still
    engine::input().pointerMove(next.x, next.y);
    finger_ = next;
    if (glm::length(finger_ - pressedAt_) >= kDragSlop) dragging_ = true;
}

}  // namespace fenroot::app
