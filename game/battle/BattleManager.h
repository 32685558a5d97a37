#pragma once
// BattleManager: one match at a time — the player's monster, every monster on the field, the battle
// state, the per-frame driver and the enemy waves; the growth operations the HUD calls; and the
// assembly of monsters from the ladder.
//
// While a match runs, element 0 of monsterList is the player's monster (created at the driver's first
// step, removed only by RecycleAllMonster); every other element is an enemy.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/events/event_bus.h"
#include "engine/platform/time.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/scheduler.h"
#include "game/battle/Blood.h"
#include "game/battle/PrefabLoader.h"
#include "game/core/GameConstant.h"
#include "game/core/ISingleton.h"
#include "game/data/MonsterData.h"

class Monster;
namespace engine {
class BoxCollider;
}

enum class BattleState : std::int32_t { START = 1, STOP = 2, PAUSE = 3 };
/// Where the enemies of a normal wave come from.
enum class EnemyGenType : std::int32_t { BOTH_DIR = 1, ONE_DIR_LEFT = 2, ONE_DIR_RIGTH = 3 };

class BattleManager : public ISingleton<BattleManager> {
  public:
    engine::Ref<Monster> heroEntity;
    float waveDuration = 3.5f;
    float bigWaveDuration = 55.0f;
    std::int32_t waveMonsterCnt = 5;
    bool isInBigWave = false;
    float wavePassTime = 0;
    float bigWavePassTime = 0;
    BattleState state = BattleState::STOP;
    engine::RoutineHandle battleCoroutineHandle;
    engine::RoutineHandle bigWaveCoroutineHandle;
    engine::RoutineHandle normalWaveCoroutineHandle;
    engine::RoutineHandle generatePropsHandle;
    std::vector<engine::Ref<Monster>> monsterList;

    /// The object tagged "BattleRoot", found on first use ("Can't find BattleRoot" when absent).
    engine::SceneObject* BattleRoot();

    // ---- the match
    void BattleStart(std::int32_t startMonsterId);
    void BattleEnd();
    void PlayerReviveEvent();
    void Pause() { state = BattleState::PAUSE; }
    engine::Routine Start(std::int32_t startMonsterId);
    engine::Routine GenerateBigWaveEnemy();
    engine::Routine GenerateNormalWaveEnemy();
    std::int32_t GetTargetMonsterId();
    /// Walks `target` towards `endValue` at 0.7 × `speed` units a second of game time: one step at
    /// once, then one a frame. A monster that arrives, or steps past the end, dies there without an
    /// effect; the walk ends early once the target is gone or switched off.
    engine::RoutineHandle Move(engine::Ref<engine::SceneObject> target, glm::vec3 endValue, float speed);
    void RecycleMonster(Monster& monster);
    void RecycleAllMonster();
    /// The row of the level that `exp` has reached: the first row, in ladder order, whose expNeed is
    /// at least `exp`; above the last threshold, the top row.
    com::Quillmoor::data::MonsterData GetMonsterInfoByExp(std::int32_t exp) const;
    /// The same row in the table itself (which never changes), without a copy.
    const com::Quillmoor::data::MonsterData& rowByExp(std::int32_t exp) const;

    // ---- growth (called by the HUD)
    /// Shows the model of `level` (at most 20) without touching the experience, then blinks.
    void controlPlayerLv(std::int32_t level);
    /// The black hole: the player eats every enemy on the field, whatever its level.
    void EatAllMonster();
    void BillowAttack();

    // ---- assembly
    /// A new monster of ladder row `monsterId` under the battle root, appended to monsterList; null
    /// (logged) when its model or the battle root is missing.
    Monster* GetMonster(std::int32_t monsterId);
    /// A pooled model of row `monsterId` with its contact volume prepared; null (logged) when missing.
    engine::SceneObject* GetMonsterModel(std::int32_t monsterId);
    void AddTriggerComponent(engine::SceneObject& parent);
    void AddLvText(Monster& monster);
    void AddShadow(Monster& monster);
    Blood* LoadBlood(Monster& parent);
    void SetTag(Monster& monster, const std::string& tag);
    /// Makes an enemy's contact box a plain (non-trigger) box. Contacts are resolved from the
    /// player's side, whose box stays a trigger, so every contact that matters still fires; two
    /// enemies then never make a contact, which keeps a crowded field from spending its frames on
    /// pairs nobody acts on. A model taken again from the pool is made a trigger again by
    /// AddTriggerComponent.
    void MakeEnemyContactPassive(Monster& monster);

    /// Experience of the player's monster (0 when there is none).
    std::int32_t heroExp() const;

    // ---- getting a match ready ahead of time
    /// One slice of the match's preparation: loads the templates a match can ask for (the ladder's
    /// models, the attachments, effects and props) and fills the pools with instances of them, so
    /// that neither a file nor a new model is made in the middle of play. The home screen calls it
    /// once a frame; each call does a fixed amount of work (the same on every run, so a seed plays
    /// the same game). True once everything is ready. A missing template is only skipped here; its
    /// use still reports it.
    bool PrepareMatch();
    /// Whatever the slices have not done yet, at once (a match that starts right away).
    void FinishPreparation();
    /// Instances made ready per kind (a full big wave of one kind and more), and of what every
    /// monster on the field carries.
    static constexpr std::size_t kModelsPerKind = 24;
    static constexpr std::size_t kAttachmentsReady = 64;
    /// The most monsters a field holds: big waves back to back at the low levels, with nobody
    /// eaten, keep about a hundred out and up to 125, a quarter of them (up to 40) of the player's
    /// own level. Spares are made ready for such a field, after everything else (see
    /// PoolManager::ReserveSpares): models of a kind up to kModelsAtMost, attachments up to
    /// kFieldMost.
    static constexpr std::size_t kFieldMost = 160;
    static constexpr std::size_t kModelsAtMost = 48;
    static constexpr std::size_t kEffectsReady = 48;
    static constexpr std::size_t kPropsReady = 4;
    /// The match's screens (HUD, revive, settlement) are built with the rest, closed, so that
    /// opening them is only an activation. Off, they are made on first opening (tests compare the two).
    bool buildPanelsAhead = true;
    /// Instances built per slice (the first of a kind also builds its mesh); one costs a few µs.
    static constexpr std::size_t kInstancesPerSlice = 16;

  private:
    /// A walk's state between its steps (see Move).
    struct Walk {
        engine::Ref<engine::SceneObject> target;
        glm::vec3 endValue, dir;
        float speed, distanceSquared;  // to the end point
        const engine::Time* clock;     // the engine's, which outlives its routines
    };
    static bool WalkStep(Walk& walk);

    struct Preparation {
        std::string url, name;
        std::size_t count = 0;  // 0: load the template only
        bool sound = false;     // a sound at url + name rather than a template
        bool spare = false;     // spares up to count (PoolManager::ReserveSpares)
    };
    void PlanPreparation();
    /// The routine frames a full field has out at once (walks, waves, effect recycles) are made
    /// and given back to the frame pool.
    void PrepareRoutines();
    std::vector<Preparation> preparation_;
    std::size_t prepared_ = 0;  // jobs of preparation_ done
    std::size_t screensBuilt_ = 0;
    std::size_t flagsLoaded_ = 0;  // the settlement's flags loaded ahead of it
    static constexpr std::size_t kFlagsPerSlice = 2;
    bool roomMade_ = false;
    /// The last slice: room in the scene's lists for every prepared part live at once.
    void MakeRoomForPreparedParts();
    static constexpr std::size_t kRoomToSpare = 64;
    /// Room in the scene's lists for `count` more instances of what `sample` is, live at once.
    void MakeRoomForSpares(const engine::SceneObject& sample, std::size_t count);
    /// After the spares: room for a full field's own objects, walks and list entries.
    void MakeRoomForField();
    bool fieldRoomMade_ = false;
    bool planned_ = false;
    void SpawnEnemy(float x, const glm::vec3& min, const glm::vec3& max, float leftStartX);
    /// GetMonster, telling the contact box AddTriggerComponent prepared on the model (null: none).
    Monster* Assemble(std::int32_t monsterId, engine::BoxCollider** box);
    /// AddTriggerComponent, returning the box it prepared.
    engine::BoxCollider* PrepareTrigger(engine::SceneObject& parent);
    engine::SceneObject* Attach(KeptPrefab& prefab, Monster& monster);
    engine::SceneObject* TakeModel(const com::Quillmoor::data::MonsterData& data);

    // The templates every spawn takes, looked up once (see KeptPrefab): the ladder's models by row
    // id, and the attachments.
    std::vector<KeptPrefab> models_;
    KeptPrefab lvTxt_{GameConstant::EffectUrl, "LvTxt"};
    KeptPrefab shadow_{GameConstant::EffectUrl, "shadowPre"};
    KeptPrefab blood_{GameConstant::EffectUrl, "playerBlood"};
    // The lowest and highest level of the ladder (at most 1 and at least 1), worked out once.
    std::int32_t lowestLevel_ = 0, highestLevel_ = 0;
    bool levelsKnown_ = false;

    engine::Ref<engine::SceneObject> battleRoot;
    engine::Subscription reviveSubscription_;  // from BattleStart to BattleEnd
};
