#include "game/battle/BattleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/template.h"
#include "engine/core/block_pool.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/time.h"
#include "engine/world/collider.h"
#include "engine/world/mesh_renderer.h"
#include "engine/world/particles.h"
#include "engine/world/rigidbody.h"
#include "engine/world/text_label.h"
#include "game/battle/BattleFeedback.h"
#include "game/battle/BattleField.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Drag.h"
#include "game/battle/EffectManager.h"
#include "game/battle/GamePropManager.h"
#include "game/battle/Monster.h"
#include "game/battle/PoolManager.h"
#include "game/battle/PrefabLoader.h"
#include "game/battle/ThreatLabels.h"
#include "game/battle/TriggerDetect.h"
#include "game/core/GameApp.h"
#include "game/core/GameConstant.h"
#include "game/core/GameEvents.h"
#include "game/platform/SoundManager.h"
#include "game/ui/PanelManager.h"
#include "game/ui/gameOverPanel.h"

using com::Quillmoor::data::MonsterData;
using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

namespace {
MonsterData row(std::int32_t id) {
    return MonsterDataInfo::GetInstance()->getDataById(id);
}
// The row itself; throws std::out_of_range for an id outside the ladder, as getDataById does.
const MonsterData& rowOf(std::int32_t id) {
    return MonsterDataInfo::GetInstance()->getDataList().at(id);
}
}  // namespace

engine::SceneObject* BattleManager::BattleRoot() {
    if (!battleRoot) battleRoot = engine::scene().findWithTag("BattleRoot");
    if (!battleRoot) engine::log::error("Can't find BattleRoot");
    return battleRoot.get();
}

MonsterData BattleManager::GetMonsterInfoByExp(std::int32_t exp) const {
    return rowByExp(exp);
}

const MonsterData& BattleManager::rowByExp(std::int32_t exp) const {
    const auto& rows = MonsterDataInfo::GetInstance()->getDataList();
    for (const auto& [id, r] : rows)
        if (r.expNeed >= exp) return r;
    return rows.back().second;
}

std::int32_t BattleManager::heroExp() const {
    const Monster* hero = heroEntity.get();
    return hero ? hero->EXP() : 0;
}

// ------------------------------------------------------------------------------------------------
// The match

void BattleManager::PlanPreparation() {
    planned_ = true;
    // What a match needs first comes first (the screens, then): the attachments every monster
    // carries, the low levels.
    for (const char* name : {"LvTxt", "shadowPre"})
        preparation_.push_back({GameConstant::EffectUrl, name, kAttachmentsReady});
    preparation_.push_back({GameConstant::EffectUrl, "playerBlood", 0});
    for (const auto& [id, r] : MonsterDataInfo::GetInstance()->getDataList())
        preparation_.push_back({GameConstant::RoleUrl, r.loadRes, kModelsPerKind});
    for (const char* name : {"Attack", "Death"})
        preparation_.push_back({GameConstant::EffectUrl, name, kEffectsReady});
    for (const auto& [kind, prop] : GamePropManager::Instance()->gamePropDict)
        preparation_.push_back({GameConstant::GamePropUrl, prop.propUrl, kPropsReady});
    // The match's sounds, the revive screen's and the settlement's.
    for (const std::string& path :
         {BattleFeedback::eatSound, BattleFeedback::levelUpSound, BattleFeedback::billowAttackSound,
          std::string("audio/sound/gameOver"), std::string("audio/sound/win")})
        preparation_.push_back({{}, path, 0, true});
    // The spares for the largest field come last, so that everything made before them is made as
    // it would be without them.
    for (const char* name : {"LvTxt", "shadowPre"})
        preparation_.push_back({GameConstant::EffectUrl, name, kFieldMost, false, true});
    for (const auto& [id, r] : MonsterDataInfo::GetInstance()->getDataList())
        preparation_.push_back({GameConstant::RoleUrl, r.loadRes, kModelsAtMost, false, true});
}

void BattleManager::PrepareRoutines() {
    // Routines not yet started only hold their frames; dropping them gives the frames to the pool.
    // A walk is a step routine: its state takes a block of the same pool.
    engine::FramePool::reserve(sizeof(Walk), kAttachmentsReady);
    GamePropManager::PrepareRoutines(2 * kPropsReady);
    std::vector<engine::Routine> held;
    held.reserve(12);
    for (int i = 0; i < 4; ++i) {
        held.push_back(GenerateNormalWaveEnemy());
        held.push_back(GenerateBigWaveEnemy());
        held.push_back(Start(1));
    }
    held.clear();
    EffectManager::Instance()->PrepareRecycling(2 * kEffectsReady);
}

bool BattleManager::PrepareMatch() {
    if (!planned_) {
        PlanPreparation();
        PrepareRoutines();
    }
    // The screens first, a step a slice: the start choice the home screen opens next, the HUD the
    // match opens with, then the revive and the settlement, so that no screen of a match is built
    // in the middle of one.
    static constexpr PANEL_NAME kScreens[] = {PANEL_NAME::superEvolutionPanel, PANEL_NAME::gameScenePanel,
                                              PANEL_NAME::resurgencePanel, PANEL_NAME::gameOverPanel};
    if (buildPanelsAhead && screensBuilt_ < std::size(kScreens)) {
        const PANEL_NAME screen = kScreens[screensBuilt_];
        // The settlement's rows show flags: they load a few a slice before it is built.
        if (screen == PANEL_NAME::gameOverPanel && flagsLoaded_ < gameOverPanel::flagNameArr.size()) {
            for (std::size_t n = 0; n < kFlagsPerSlice && flagsLoaded_ < gameOverPanel::flagNameArr.size();
                 ++n)
                gameOverPanel::LoadFlag(flagsLoaded_++);
            return false;
        }
        if (PanelManager::Instance()->BuildAhead(screen)) ++screensBuilt_;
        return false;
    }
    std::size_t budget = kInstancesPerSlice;
    while (prepared_ < preparation_.size() && budget > 0) {
        const Preparation& job = preparation_[prepared_];
        if (job.sound) {
            if (GameApp::soundManager) GameApp::soundManager->Prepare(job.name);
            ++prepared_;
            break;
        }
        // The room for everything before the spares is this slice's work.
        if (job.spare && !roomMade_) {
            MakeRoomForPreparedParts();
            return false;
        }
        auto prefab = PrefabLoader::load(job.url, job.name);
        std::size_t built = 0;
        if (prefab && job.spare) {
            engine::SceneObject* first = nullptr;
            built = PoolManager::Instance()->ReserveSpares(*prefab, job.count, budget, &first);
            if (first) MakeRoomForSpares(*first, built);
        } else if (prefab) {
            built = PoolManager::Instance()->Reserve(*prefab, job.count, budget);
        }
        if (built < budget) ++prepared_;  // this kind is ready (or missing)
        budget -= std::min(built, budget);
        if (built == 0) break;  // a template load is this slice's work
    }
    if (prepared_ < preparation_.size()) return false;
    if (!roomMade_) MakeRoomForPreparedParts();
    if (!fieldRoomMade_) MakeRoomForField();
    return true;
}

void BattleManager::MakeRoomForSpares(const engine::SceneObject& sample, std::size_t count) {
    std::vector<engine::Collider*> colliders;
    std::vector<engine::MeshRenderer*> renderers;
    std::vector<engine::TextLabel3D*> labels;
    std::vector<engine::ParticleSystem*> particles;
    sample.collectComponentsInChildren(true, colliders, renderers, labels, particles);
    auto& live = engine::scene().live();
    live.colliders.reserve(live.colliders.capacity() + count * colliders.size());
    live.meshRenderers.reserve(live.meshRenderers.capacity() + count * renderers.size());
    live.labels.reserve(live.labels.capacity() + count * labels.size());
    live.particleSystems.reserve(live.particleSystems.capacity() + count * particles.size());
    // A spare model takes its trigger parts when it is first used (AddTriggerComponent).
    std::size_t withoutTriggers = 0;
    for (engine::Collider* c : colliders)
        if (!c->object().getComponent<TriggerDetect>()) ++withoutTriggers;
    engine::block_pool::reserve(sizeof(TriggerDetect), 2 * count * withoutTriggers);
    engine::block_pool::reserve(sizeof(engine::Rigidbody), count * withoutTriggers);
}

void BattleManager::MakeRoomForField() {
    fieldRoomMade_ = true;
    // A full field's monsters: their own objects, their walks, the list, and their removal in one
    // frame (a black hole).
    monsterList.reserve(kFieldMost);
    engine::scene().reserveDestruction(4 * kFieldMost);
    engine::block_pool::reserve(sizeof(engine::SceneObject), kFieldMost);
    engine::block_pool::reserve(sizeof(Monster), kFieldMost);
    engine::FramePool::reserve(sizeof(Walk), kFieldMost);  // a walk is a step routine's state
    PoolManager::Instance()->MakeRoom();
    engine::ObjectTable::instance().reserve(2 * engine::ObjectTable::instance().slotCount());
}

void BattleManager::MakeRoomForPreparedParts() {
    roomMade_ = true;
    // Every part the scene now holds (the pools' put-away instances among them) may be out at once:
    // the scene's lists of live parts get room for all of them, so a crowded field does not grow
    // them in the middle of play.
    engine::Scene& scene = engine::scene();
    std::vector<engine::Collider*> colliders;
    std::vector<engine::MeshRenderer*> renderers;
    std::vector<engine::TextLabel3D*> labels;
    std::vector<engine::ParticleSystem*> particles;
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        scene.root(i).collectComponentsInChildren(true, colliders, renderers, labels, particles);
    auto& live = scene.live();
    live.colliders.reserve(colliders.size() + kRoomToSpare);
    live.meshRenderers.reserve(renderers.size() + kRoomToSpare);
    live.labels.reserve(labels.size() + kRoomToSpare);
    live.particleSystems.reserve(particles.size() + kRoomToSpare);
    // A black hole swallows the whole field in one frame; a field's monsters and their effects go.
    scene.reserveDestruction(4 * kAttachmentsReady);
    monsterList.reserve(kAttachmentsReady);
    PoolManager::Instance()->MakeRoom();
    // A model takes its trigger parts the first time it is used (AddTriggerComponent), and a big
    // wave brings more objects than the home screen holds: room for the parts of every prepared
    // model (twice over for the detector, whose block size the wave's other small parts share),
    // and an object table twice the size of today's.
    std::size_t withoutTriggers = kRoomToSpare;
    for (engine::Collider* c : colliders)
        if (!c->object().getComponent<TriggerDetect>()) ++withoutTriggers;
    engine::block_pool::reserve(sizeof(TriggerDetect), 2 * withoutTriggers);
    engine::block_pool::reserve(sizeof(engine::Rigidbody), withoutTriggers);
    engine::ObjectTable::instance().reserve(2 * engine::ObjectTable::instance().slotCount());
    // Every match's hero subscribes to the drag, and the match to the revive, in its first frames.
    auto& bus = engine::events();
    bus.makeRoom(GameEvents::OnDrag, 1);
    bus.makeRoom(GameEvents::OnBeginDrag, 1);
    bus.makeRoom(GameEvents::PlayerReviveEvent, 1);
}

void BattleManager::FinishPreparation() {
    while (!PrepareMatch()) {
    }
}

void BattleManager::BattleStart(std::int32_t startMonsterId) {
    FinishPreparation();
    if (engine::SceneObject* root = BattleRoot(); root && !root->getComponent<ThreatLabels>())
        root->addComponent<ThreatLabels>();
    state = BattleState::START;
    battleCoroutineHandle = engine::scheduler().start(Start(startMonsterId));
    // One registration per match: a second start without an end replaces the first.
    reviveSubscription_ =
        engine::events().add(GameEvents::PlayerReviveEvent, this, &BattleManager::PlayerReviveEvent);
}

void BattleManager::BattleEnd() {
    state = BattleState::STOP;
    auto& sched = engine::scheduler();
    sched.stop(battleCoroutineHandle);
    sched.stop(generatePropsHandle);
    sched.stop(normalWaveCoroutineHandle);
    sched.stop(bigWaveCoroutineHandle);
    reviveSubscription_.reset();
    CameraManager::Instance()->SetCameraRatio(1);
    RecycleAllMonster();
    GamePropManager::Instance()->RecycleAllProps();
    isInBigWave = false;
    wavePassTime = 0;
    bigWavePassTime = 0;
}

void BattleManager::PlayerReviveEvent() {
    while (monsterList.size() > 1) {
        if (Monster* m = monsterList[1].get())
            RecycleMonster(*m);
        else
            monsterList.erase(monsterList.begin() + 1);
    }
    GamePropManager::Instance()->RecycleAllProps();
    if (Monster* hero = heroEntity.get()) hero->Revive();
}

engine::Routine BattleManager::Start(std::int32_t startMonsterId) {
    {
        Monster* hero = GetMonster(startMonsterId);
        if (!hero) {
            engine::log::error("BattleStart: the player's monster {} cannot be built; no match",
                               startMonsterId);
            state = BattleState::STOP;  // nothing runs: no match is going on
            co_return;
        }
        heroEntity = hero;
        if (auto* shadow = hero->object().find("shadowPre"))
            if (auto* aperture = shadow->find("aperture")) aperture->setActive(true);
        hero->object().setName("Player");
        const std::int32_t startExp = startMonsterId == 1 ? 0 : row(startMonsterId - 1).expNeed;
        hero->EXP(startExp);
        engine::events().broadcast(GameEvents::refreshLevelUIMsg, startMonsterId, row(startMonsterId).expNeed,
                                   startExp);
        SetTag(*hero, "Player");
        hero->object().addComponent<Drag>();
        if (!hero->GetBlood()) hero->SetBlood(LoadBlood(*hero));
        hero->Init();
    }
    co_await engine::nextFrame();
    for (;;) {
        if (state == BattleState::STOP) co_return;
        if (state == BattleState::PAUSE) {
            co_await engine::nextFrame();
            continue;
        }
        // One props tick per running frame; only the newest run is pending at any time.
        generatePropsHandle = GamePropManager::Instance()->GenerateProps();
        if (!isInBigWave) {
            const float dt = engine::time().deltaTime;
            wavePassTime += dt;
            bigWavePassTime += dt;
            if (!(wavePassTime < waveDuration)) {
                wavePassTime = 0;
                if (bigWavePassTime > bigWaveDuration) {
                    bigWavePassTime = 0;
                    bigWaveCoroutineHandle = engine::scheduler().start(GenerateBigWaveEnemy());
                } else {
                    normalWaveCoroutineHandle = engine::scheduler().start(GenerateNormalWaveEnemy());
                }
            }
        }
        co_await engine::nextFrame();
    }
}

void BattleManager::SpawnEnemy(float x, const glm::vec3& min, const glm::vec3& max, float leftStartX) {
    auto& rnd = engine::random();
    const float y = min.y + rnd.range(0.1f, 0.9f) * (max.y - min.y);
    const std::int32_t id = GetTargetMonsterId();
    const float speed = rowOf(id).movingSpeed;
    engine::BoxCollider* box = nullptr;
    Monster* monster = Assemble(id, &box);
    if (!monster) return;  // logged by GetMonster; the wave goes on without it
    SetTag(*monster, "Enemy");
    if (box) box->setTrigger(false);  // MakeEnemyContactPassive, on the box just prepared
    const bool fromLeft = std::abs(x - leftStartX) < 1e-4f;
    monster->faceWalking(fromLeft);
    engine::SceneObject& obj = monster->object();
    obj.setLocalPosition({x, y, BattleField::depth});
    const float s = x >= 0 ? 1.0f : -1.0f;
    glm::vec3 end = obj.position();
    end.x += s * -20.0f;
    Move(&obj, end, speed);
}

engine::Routine BattleManager::GenerateBigWaveEnemy() {
    isInBigWave = true;
    engine::events().broadcast(GameEvents::OnMonsterInvasion);
    const int bigWaveCnt = 5;
    const std::int32_t level = rowByExp(heroExp()).level;
    auto& rnd = engine::random();
    const int monsterCnt = level <= 8 ? rnd.range(6, 8) : level <= 14 ? rnd.range(4, 6) : rnd.range(2, 4);
    const auto field = BattleField::current();
    if (!field) {
        isInBigWave = false;
        co_return;
    }
    const glm::vec3 min = field->min, max = field->max;
    const float leftStartX = field->leftStartX(), rightStartX = field->rightStartX();
    for (int i = 0; i < bigWaveCnt; ++i) {
        for (int j = 0; j < monsterCnt; ++j) {
            const float x = engine::random().range(0.0f, 1.0f) > 0.5f ? leftStartX : rightStartX;
            SpawnEnemy(x, min, max, leftStartX);
            co_await engine::seconds(0.01);
        }
        co_await engine::seconds(0.3);
    }
    isInBigWave = false;
}

engine::Routine BattleManager::GenerateNormalWaveEnemy() {
    const float r = engine::random().range(0.0f, 1.0f);
    const EnemyGenType type = r > 0.5f    ? EnemyGenType::BOTH_DIR
                              : r > 0.25f ? EnemyGenType::ONE_DIR_LEFT
                                          : EnemyGenType::ONE_DIR_RIGTH;
    const auto field = BattleField::current();
    if (!field) co_return;
    const glm::vec3 min = field->min, max = field->max;
    const float leftStartX = field->leftStartX(), rightStartX = field->rightStartX();
    for (int i = 0; i < waveMonsterCnt; ++i) {
        float x = rightStartX;
        switch (type) {
            case EnemyGenType::ONE_DIR_LEFT:
                x = leftStartX;
                break;
            case EnemyGenType::ONE_DIR_RIGTH:
                x = rightStartX;
                break;
            case EnemyGenType::BOTH_DIR:
                x = engine::random().range(0.0f, 1.0f) > 0.5f ? leftStartX : rightStartX;
                break;
        }
        SpawnEnemy(x, min, max, leftStartX);
        co_await engine::seconds(0.2);
    }
}

std::int32_t BattleManager::GetTargetMonsterId() {
    std::int32_t level = rowByExp(heroExp()).level;
    auto& rnd = engine::random();
    const float r = rnd.range(0.0f, 1.0f);
    // draw: below, same, a little above, well above, far above
    if (r < 0.45f)
        level -= rnd.range(1, 4);
    else if (r < 0.7f) {
    } else if (r < 0.9f)
        level += rnd.range(1, 4);
    else if (r < 0.99f)
        level += rnd.range(4, 8);
    else
        level += rnd.range(8, 11);

    const auto& rows = MonsterDataInfo::GetInstance()->getDataList();
    if (!levelsKnown_) {
        levelsKnown_ = true;
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max(),
                     highest = std::numeric_limits<std::int32_t>::min();
        for (const auto& [id, r2] : rows) {
            lowest = std::min(lowest, r2.level);
            highest = std::max(highest, r2.level);
        }
        lowestLevel_ = std::min(lowest, 1);
        highestLevel_ = std::max(highest, 1);
    }
    level = std::clamp(level, lowestLevel_, highestLevel_);
    for (const auto& [id, r2] : rows)
        if (r2.level == level) return r2.id;
    return 1;
}

namespace {
// A walk has arrived once it is within 0.1 of its end. The square root is correctly rounded and never
// falls as its argument grows, so that holds exactly when the squared distance is at most the
// largest float whose root is at most 0.1: a walk keeps the square and takes no root a step.
float arrivalLimitSquared() {
    float x = 0.1f * 0.1f;
    while (std::sqrt(x) > 0.1f) x = std::nextafter(x, 0.0f);
    while (std::sqrt(std::nextafter(x, 1.0f)) <= 0.1f) x = std::nextafter(x, 1.0f);
    return x;
}
const float kArrivedSquared = arrivalLimitSquared();
}  // namespace

engine::RoutineHandle BattleManager::Move(engine::Ref<engine::SceneObject> target, glm::vec3 endValue,
                                          float speed) {
    engine::SceneObject* t = target.get();
    if (!t) return {};
    const glm::vec3 toEnd = endValue - t->localPosition();
    const float distance = glm::length(toEnd);
    const glm::vec3 dir = distance > 0 ? toEnd / distance : glm::vec3(0.0f);
    const Walk walk{target, endValue, dir, speed, glm::dot(toEnd, toEnd), &engine::time()};
    return engine::scheduler().startSteps<&BattleManager::WalkStep>(walk);
}

bool BattleManager::WalkStep(Walk& walk) {
    engine::SceneObject* t = walk.target.get();
    if (!t || !t->activeInHierarchy()) return false;
    if (!(walk.distanceSquared <= kArrivedSquared)) {
        const glm::vec3 p = t->localPosition() + walk.dir * (walk.speed * walk.clock->deltaTime * 0.7f);
        t->setLocalPosition(p);
        const glm::vec3 toEnd = walk.endValue - p;
        walk.distanceSquared = glm::dot(toEnd, toEnd);
        // A long frame can step over the end point; walking on past it would never end.
        if (!(glm::dot(toEnd, walk.dir) <= 0)) return true;
    }
    if (auto* monster = t->getComponent<Monster>()) monster->Dead(false);
    return false;
}

void BattleManager::RecycleMonster(Monster& monster) {
    const engine::Ref<Monster> ref(&monster);
    auto it = std::find(monsterList.begin(), monsterList.end(), ref);
    if (it == monsterList.end()) return;  // already off the field
    monsterList.erase(it);
    auto* pool = PoolManager::Instance();
    if (auto* model = monster.Model()) {
        BattleFeedback::setModelVisible(*model, true);
        pool->PutObj(*model);
    }
    if (auto* label = monster.LvTxt()) pool->PutObj(label->object());
    engine::SceneObject& obj = monster.object();
    // The shadow goes back too (the player's lit ring off), or every spawn would build a new one.
    if (auto* shadow = obj.find("shadowPre")) {
        if (auto* aperture = shadow->find("aperture")) aperture->setActive(false);
        pool->PutObj(*shadow);
    }
    obj.setActive(false);
    obj.scene().destroy(obj);
}

void BattleManager::RecycleAllMonster() {
    while (!monsterList.empty()) {
        if (Monster* m = monsterList.front().get())
            RecycleMonster(*m);
        else
            monsterList.erase(monsterList.begin());
    }
}

// ------------------------------------------------------------------------------------------------
// Growth

void BattleManager::controlPlayerLv(std::int32_t level) {
    Monster* hero = heroEntity.get();
    if (!hero) return;
    hero->LvUp(row(std::min(level, 20)));
    hero->startInjureCD();
}

void BattleManager::EatAllMonster() {
    Monster* hero = heroEntity.get();
    if (!hero) return;
    while (monsterList.size() > 1) {
        if (Monster* enemy = monsterList[1].get())
            hero->Eat(*enemy);
        else
            monsterList.erase(monsterList.begin() + 1);
    }
}

void BattleManager::BillowAttack() {
    BattleFeedback::playSound(BattleFeedback::billowAttackSound);
    engine::events().broadcast(GameEvents::playBillowAttack);
}

// ------------------------------------------------------------------------------------------------
// Assembly

// The model of a ladder row, from the pool or freshly made; a missing model is reported and
// nothing is taken.
engine::SceneObject* BattleManager::TakeModel(const MonsterData& data) {
    if (models_.empty()) {
        for (const auto& [id, r] : MonsterDataInfo::GetInstance()->getDataList()) {
            if (id < 0 || id > 64) continue;  // a row the kept list does not cover is loaded each time
            if (models_.size() <= static_cast<std::size_t>(id))
                models_.resize(static_cast<std::size_t>(id) + 1);
            models_[static_cast<std::size_t>(id)] = KeptPrefab(GameConstant::RoleUrl, r.loadRes);
        }
    }
    const auto slot = static_cast<std::size_t>(data.id);
    const bool kept = data.id >= 0 && slot < models_.size() && models_[slot].name() == data.loadRes;
    std::shared_ptr<const engine::Template> loaded;
    const engine::Template* prefab = nullptr;
    if (kept) {
        prefab = models_[slot].get();
    } else {
        loaded = PrefabLoader::load(GameConstant::RoleUrl, data.loadRes);
        prefab = loaded.get();
    }
    if (!prefab) {
        engine::log::warn("{}{}is miss", GameConstant::RoleUrl, data.loadRes);
        return nullptr;
    }
    return PoolManager::Instance()->GetObj(*prefab);
}

Monster* BattleManager::GetMonster(std::int32_t monsterId) {
    return Assemble(monsterId, nullptr);
}

Monster* BattleManager::Assemble(std::int32_t monsterId, engine::BoxCollider** box) {
    const MonsterData& data = rowOf(monsterId);
    engine::SceneObject* root = BattleRoot();
    if (!root) return nullptr;
    engine::SceneObject* model = TakeModel(data);
    if (!model) return nullptr;
    engine::SceneObject& obj = engine::scene().createObject(std::to_string(monsterId), root);
    Monster& monster = obj.addComponent<Monster>();
    obj.setLocalPosition({0, 0, BattleField::depth});
    monster.placeModel(*model, data, {0, Entity::facingTurn, 0});
    monster.data(data);
    engine::BoxCollider* prepared = PrepareTrigger(*model);
    if (box) *box = prepared;
    AddLvText(monster);
    AddShadow(monster);
    monsterList.push_back(&monster);
    return &monster;
}

engine::SceneObject* BattleManager::GetMonsterModel(std::int32_t monsterId) {
    engine::SceneObject* model = TakeModel(rowOf(monsterId));
    if (model) AddTriggerComponent(*model);
    return model;
}

void BattleManager::AddTriggerComponent(engine::SceneObject& parent) {
    PrepareTrigger(parent);
}

engine::BoxCollider* BattleManager::PrepareTrigger(engine::SceneObject& parent) {
    auto* box = parent.getComponentInChildren<engine::BoxCollider>();
    if (!box) return nullptr;
    box->setTrigger(true);
    engine::SceneObject& holder = box->object();
    auto* body = holder.getComponent<engine::Rigidbody>();
    if (!body) body = &holder.addComponent<engine::Rigidbody>();
    body->isKinematic = true;
    if (!holder.getComponent<TriggerDetect>()) holder.addComponent<TriggerDetect>();
    return box;
}

engine::SceneObject* BattleManager::Attach(KeptPrefab& kept, Monster& monster) {
    const engine::Template* prefab = kept.get();
    if (!prefab) {
        engine::log::warn("{}{}is miss", kept.prefix(), kept.name());
        return nullptr;
    }
    engine::SceneObject* obj = PoolManager::Instance()->GetObj(*prefab);
    obj->setParent(&monster.object(), false);
    return obj;
}

void BattleManager::AddLvText(Monster& monster) {
    engine::SceneObject* obj = Attach(lvTxt_, monster);
    if (!obj) return;
    const MonsterData& data = monster.ladderRow();
    obj->setLocalPosition({0, data.lvHeight - 0.2f, 0});
    Monster::showLevel(*obj, data);
    monster.LvTxt(obj->getComponent<engine::TextLabel3D>());
}

void BattleManager::AddShadow(Monster& monster) {
    engine::SceneObject* obj = Attach(shadow_, monster);
    if (!obj) return;
    const MonsterData& data = monster.ladderRow();
    obj->setLocalPosition({0, data.lvHeight, 0});
    obj->setLocalScale(glm::vec3(data.bloodScale));
}

Blood* BattleManager::LoadBlood(Monster& parent) {
    engine::SceneObject* obj = Attach(blood_, parent);
    if (!obj) return nullptr;
    const MonsterData& data = parent.ladderRow();
    obj->setLocalPosition({0, data.heightRes, -5});
    obj->setLocalScale(glm::vec3(data.bloodScale));
    return obj->getComponent<Blood>();
}

void BattleManager::MakeEnemyContactPassive(Monster& monster) {
    if (auto* model = monster.Model())
        if (auto* box = model->getComponentInChildren<engine::BoxCollider>()) box->setTrigger(false);
}

void BattleManager::SetTag(Monster& monster, const std::string& tag) {
    if (auto* model = monster.Model()) model->setTag(tag);
    monster.object().setTag(tag);
}
