/*
 * Runs the settlement screen on scheduled routines, with the weight label itself as the store of
 * the match's weight. Show fills the labels; the record, the rank and the tripling then read that
 * text back, so the label must be written before they run. InitSettlementAnim turns the weight
 * into rankSelf, fills the six rows and starts two routines that run side by side: one recycles
 * the rows toward the player's rank, the other flies the player's row in. The list routine ends
 * the flight and moves that row into the list. A granted video repeats the same pass with the new
 * weight, and Hide stops the pending timers and returns the row to its starting parent.
 */
#include "game/ui/gameOverPanel.h"

#include <algorithm>
#include <limits>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/time.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/battle/BattleManager.h"
#include "game/core/GameApp.h"
#include "game/data/RankData.h"
#include "game/data/RankScoreData.h"
#include "game/localization/LanguageManager.h"
#include "game/platform/ResourceManager.h"
#include "game/platform/SoundManager.h"
#include "game/platform/StoredSettings.h"
#include "game/platform/TalkingHandle.h"
#include "game/ui/PanelManager.h"
#include "game/ui/rankItem.h"

using com::Tarnwick::game::GameApp;
using com::Tarnwick::UI::PANEL_NAME;

void gameOverPanel::describe(engine::PropertySheet<gameOverPanel>& s) {
    describePanel(s);
    s.field(FENROOT_MEMBER(gameOverPanel, rankList));
    s.field(FENROOT_MEMBER(gameOverPanel, rankSelfNode));
    s.field(FENROOT_MEMBER(gameOverPanel, levelNum));
    s.field(FENROOT_MEMBER(gameOverPanel, weightNum));
    s.field(FENROOT_MEMBER(gameOverPanel, maxWeightNum));
    s.field(FENROOT_MEMBER(gameOverPanel, tripleBtn));
    s.field(FENROOT_MEMBER(gameOverPanel, normalBtn));
}

std::span<const Panel::Operation> gameOverPanel::operations() const {
    // Static because the returned span points into this table and must stay valid after the call.
    static const Operation ops[] = {
        {"GetTripleWeightBtn", &call<gameOverPanel, &gameOverPanel::GetTripleWeightBtn>},
        {"showChoosePanel", &call<gameOverPanel, &gameOverPanel::showChoosePanel>},
        {"showADSPanel", &call<gameOverPanel, &gameOverPanel::showADSPanel>},
    };
    return ops;
}

engine::RoutineHandle gameOverPanel::startRoutine(engine::Routine r) {
    return engine::scheduler().start(std::move(r), engine::Ref<engine::SceneObject>(&object()));
}

std::string gameOverPanel::weightText() const {
    return weightNum ? weightNum->text : std::string();
}

std::string gameOverPanel::randomFlag() const {
    // The result indexes flagNameArr directly, so it has to stay below the array's size; repeats
    // between rows are possible.
    const int i = engine::random().range(0, static_cast<int>(flagNameArr.size()));
    return std::string(flagNameArr[static_cast<std::size_t>(i)]);
}

void gameOverPanel::RegisterUI() {
    startPos = {0, -430, 0};
    // Only a first value: rankSelfAnim picks endPos again from the rank on every run.
    endPos = {0, -115, 0};
    ISingleton<LanguageManager>::Instance()->putLanguagePool(object());
    // The leaderboard's rank bands, flags and opponents' names are read when it opens and while its
    // list animates: all are ready once the panel exists.
    RankScoreDataInfo::GetInstance();
    RankDataInfo::GetInstance();
    for (std::size_t i = 0; i < flagNameArr.size(); ++i) LoadFlag(i);
}

void gameOverPanel::LoadFlag(std::size_t i) {
    GameApp::GetInstance();
    std::string room;
    GameApp::resourceManager->loadResource<engine::Sprite>(rankItem::flagPath(flagNameArr[i], room));
}

void gameOverPanel::Show(const OptionalPanelArgs& args) {
    // gamePause in the match HUD sets timeScale to 0; setting it here keeps the settlement from
    // depending on how the match was left.
    engine::time().timeScale = 1.0f;
    BattleManager::Instance()->BattleEnd();
    if (levelNum) levelNum->text = argText(args, 0);
    if (weightNum) weightNum->text = argText(args, 1);
    // Must follow the weightNum assignment, since this call and the next both read the weight from
    // that label.
    refreshmaxWeight();
    InitSettlementAnim();
    if (normalBtn) normalBtn->object().setActive(false);
    engine::Ref<engine::Button> btn = normalBtn;
    // The normal button appears two seconds late, leaving the triple offer alone at first. The
    // callback holds its own Ref and tests it again when the time is up.
    normalEvent = startRoutine(delayedExecution(2, [btn] {
        if (btn) btn->object().setActive(true);
    }));
}

void gameOverPanel::refreshmaxWeight() {
    // A stored record that is not a whole number (a damaged store) reads as this match's weight.
    const std::int32_t weight = parseInt32(weightText(), 0);
    std::int32_t record = StoredSettings::readMaxWeight(weight);
    // Equality also writes, so a record that fell back to this match's weight is stored anew. With
    // 500 stored, a weight of 800 becomes the record; with 900 stored, the record is only shown.
    if (record <= weight) {
        record = weight;
        StoredSettings::writeMaxWeight(record);
    }
    if (maxWeightNum) maxWeightNum->text = std::to_string(record);
}

std::int32_t gameOverPanel::GetRank(std::int32_t score) {
    // Takes the first band whose maxKg reaches the score, so the bands must come in ascending
    // weight. A score above them all falls out of the loop and ranks 1.
    for (const auto& [id, band] : RankScoreDataInfo::GetInstance()->getDataList()) {
        (void)id;
        if (band.maxKg < score) continue;
        const std::int32_t rankSpan = band.maxRank - band.minRank;
        // Whole kilograms per rank. For a band of 0 to 1000 kg and ranks 100 to 200 the step is
        // 10; a score of 255 gives offset 25.5, cut to 25, hence rank 175. Heavier means a smaller
        // rank number.
        const std::int32_t step = rankSpan != 0 ? (band.maxKg - band.minKg) / rankSpan : 0;
        // Guards the division below: a band with a single rank, or with fewer kilograms than
        // ranks, has no usable step and yields its maxRank.
        if (step <= 0) return std::max(band.maxRank, 1);
        const float offset = static_cast<float>(score - band.minKg) / static_cast<float>(step);
        const std::int32_t rank = band.maxRank - static_cast<std::int32_t>(offset);
        return rank < 2 ? 1 : rank;
    }
    return 1;
}

void gameOverPanel::putSelfUnderTop() {
    auto* top = node("topUI/rank");
    if (rankSelfNode && top) rankSelfNode->setParent(top, false);
}

void gameOverPanel::InitSettlementAnim() {
    engine::scheduler().stop(AnimEvent);
    // A list animation cut short leaves its row counter half-way; the next one starts afresh.
    prePoint = 33;
    putSelfUnderTop();
    // Has to precede initRankItems and both routines, which all compute from rankSelf. A label
    // that is no number counts as 0.
    rankSelf = GetRank(parseInt32(weightText(), 0));
    initRankItems();
    AnimEvent = startRoutine(listAnimation());
    if (rankSelfNode)
        if (auto* item = rankSelfNode->getComponent<rankItem>())
            item->setItemMsg(rankSelf, std::nullopt, weightText());
    if (rankSelfNode) {
        // Set after putSelfUnderTop, because the local position is meant relative to topUI/rank
        // and not to the list.
        rankSelfNode->setLocalPosition(startPos);
        rankSelfNode->setLocalScale({1.1f, 1, 1});
    }
    // A flight still running from an earlier pass would move the same row as the new one.
    engine::scheduler().stop(selfAnimEvent);
    selfAnimEvent = startRoutine(rankSelfAnim());
}

void gameOverPanel::setRow(std::int32_t row, std::int32_t rankNum, const std::string& flagName) {
    if (!rankList) return;
    if (auto* o = rankList->find("rankItem" + std::to_string(row)))
        if (auto* item = o->getComponent<rankItem>()) item->setItemMsg(rankNum, flagName, std::nullopt);
}

void gameOverPanel::initRankItems() {
    for (std::int32_t row = 1; row <= 6; ++row) {
        const std::string flagName = randomFlag();
        // Starting from 33, the six rows get offsets 32 down to 27; for a player ranked 50 they
        // read 82 to 77, and prePoint is left at 27 for listAnimation.
        prePoint -= 1;
        setRow(row, rankSelf + prePoint, flagName);
    }
}

engine::Routine gameOverPanel::listAnimation() {
    co_await engine::seconds(0.025);
    for (;;) {
        if (rankList) {
            if (auto* row = rankList->find("rankItem" + std::to_string(nowLastRankNum))) {
                // Moving one row to the front per step makes six rows serve the whole scroll;
                // nowLastRankNum runs 6 to 1 and wraps, so the row taken is the one moved longest
                // ago.
                row->setSiblingIndex(0);
                if (auto* item = row->getComponent<rankItem>())
                    item->setItemMsg(rankSelf + prePoint, randomFlag(), std::nullopt);
            }
        }
        // The tests below need the offset just written, not the decremented one.
        const std::int32_t old = prePoint;
        nowLastRankNum -= 1;
        prePoint -= 1;
        // Ranks 1 and 2 have fewer places ahead of them, so the offset jumps to -4 and ends the
        // loop early; other ranks run on through -3.
        if ((old == -2 && rankSelf == 2) || (old == -1 && rankSelf == 1))
            prePoint = -4;
        else if (old == 1)
            prePoint = -1;  // the player's own rank is never written into a row
        if (nowLastRankNum <= 0) nowLastRankNum = 6;
        if (prePoint >= -3) {
            co_await engine::seconds(0.025);
            continue;
        }
        // The flight must end before the row changes parent, or it would go on writing positions
        // meant for topUI/rank.
        engine::scheduler().stop(selfAnimEvent);
        co_await engine::seconds(0.1);
        if (rankSelfNode && rankList) {
            rankSelfNode->setParent(rankList.get(), false);
            rankSelfNode->setLocalScale({1, 1, 1});
            // The slot follows the better-ranked rows. For rank 50 the last three steps put 47, 48
            // and 49 at indices 0 to 2, so the player goes to 3, ahead of 51.
            rankSelfNode->setSiblingIndex(rankSelf >= 3 ? 3 : rankSelf == 2 ? 2 : 1);
        }
        GameApp::GetInstance();
        GameApp::soundManager->playSound("audio/sound/win");
        prePoint = 33;
        co_return;
    }
}

engine::Routine gameOverPanel::rankSelfAnim() {
    endPos = rankSelf == 1   ? glm::vec3(0, 124, 0)
             : rankSelf == 2 ? glm::vec3(0, 6, 0)
                             : glm::vec3(0, -115, 0);
    engine::Ref<engine::SceneObject> self = rankSelfNode;
    for (;;) {
        if (!self) co_return;
        const glm::vec3 p = self->localPosition();
        if (glm::distance(p, endPos) < 1.0f) co_return;
        // Eases out: each frame covers a share of the remaining distance, 6% at a deltaTime of
        // 0.02. The upper clamp keeps a long frame from overshooting, and the flight ends within
        // one unit of endPos.
        const float t = std::clamp(engine::time().deltaTime * 3.0f, 0.0f, 1.0f);
        self->setLocalPosition(p + (endPos - p) * t);
        co_await engine::nextFrame();
    }
}

engine::Routine gameOverPanel::delayedExecution(float waitTime, std::function<void()> callback) {
    co_await engine::seconds(waitTime);
    if (callback) callback();
}

void gameOverPanel::GetTripleWeightBtn() {
    // Ignores a press while a video is pending or after the button was disabled. Success leaves it
    // disabled until Hide, so a settlement is tripled once at most; failure enables it again.
    if (video.pending() || (tripleBtn && !tripleBtn->interactable)) return;
    TalkingHandle::OnEvent({"tropleBtn", "选择三倍结算"});
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    if (tripleBtn) tripleBtn->interactable = false;
    video.request(
        *this,
        [this] {
            TalkingHandle::OnEvent({"tropleBtn", "成功三倍结算"});
            // Three times the weight, held within what the label's 32-bit reading can carry.
            const auto tripled = std::clamp<std::int64_t>(std::int64_t{parseInt32(weightText(), 0)} * 3,
                                                          std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
            // The label is written first because both calls below read the weight back from it,
            // giving a new record and a new rank.
            if (weightNum) weightNum->text = std::to_string(tripled);
            refreshmaxWeight();
            InitSettlementAnim();
            // Goes home by itself after two seconds. The handle is kept so that Hide can stop the
            // jump if the player leaves sooner.
            autoJumpEvent = startRoutine(delayedExecution(2, [this] { showChoosePanel(); }));
        },
        [this](int) {
            if (tripleBtn) tripleBtn->interactable = true;
        });
}

void gameOverPanel::showChoosePanel() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    auto* pm = PanelManager::Instance();
    pm->hideUI(PANEL_NAME::gameOverPanel);
    pm->showUI(PANEL_NAME::choosePanel);
}

void gameOverPanel::showADSPanel() {
    GameApp::GetInstance();
    GameApp::soundManager->playBtnClick();
    // Unlike showChoosePanel, this does not hide the settlement.
    PanelManager::Instance()->showUI(PANEL_NAME::noAdPanel);
}

void gameOverPanel::Hide() {
    // Makes the offer available again for the next match.
    if (tripleBtn) tripleBtn->interactable = true;
    auto& sch = engine::scheduler();
    sch.stop(selfAnimEvent);
    sch.stop(normalEvent);
    sch.stop(autoJumpEvent);
    // Both video callbacks use this panel's labels and button, so the request is dropped when the
    // panel closes.
    video.cancel();
    // listAnimation may have left the player's row inside rankList; the next pass expects it under
    // topUI/rank.
    putSelfUnderTop();
}
