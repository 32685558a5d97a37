#include "game/battle/ThreatLabels.h"

#include "engine/world/text_label.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"

namespace {
constexpr float kSize = 5.0f;  // the label template's own height

// How a label looks for each threat, in the order of ThreatLabels::Threat. Made once, before play:
// the labels are tinted every frame. Drawn over the others in priority order where they crowd: the
// player, then the deadliest.
struct Look {
    engine::Color color;
    bool bold;
    float size;
    int priority;
};
const Look kLooks[] = {
    {engine::Color::white(), true, kSize * 1.3f, 3},               // Player
    {*engine::Color::fromHex("#7CCBFF"), false, kSize, 0},         // Eatable: sky blue
    {*engine::Color::fromHex("#FFE14D"), false, kSize, 1},         // Hurts: yellow
    {*engine::Color::fromHex("#FF5A1F"), true, kSize * 1.15f, 2},  // Kills: vermilion
};
const Look& lookOf(ThreatLabels::Threat threat) {
    return kLooks[static_cast<std::size_t>(threat)];
}
}  // namespace

ThreatLabels::Threat ThreatLabels::threatOf(std::int32_t level, std::int32_t playerLevel) {
    const std::int64_t above = static_cast<std::int64_t>(level) - playerLevel;
    if (above <= 0) return Threat::Eatable;
    return above >= 4 ? Threat::Kills : Threat::Hurts;
}

engine::Color ThreatLabels::colorOf(Threat threat) {
    return lookOf(threat).color;
}

void ThreatLabels::tintAll() {
    auto* battle = BattleManager::Instance();
    const Monster* hero = battle->heroEntity.get();
    if (!hero) return;
    const std::int32_t playerLevel = hero->level();
    // A label keeps its look until it should say something else: a level changes, or the monster
    // takes another label (Monster::LvTxt).
    for (const auto& ref : battle->monsterList) {
        Monster* m = ref.get();
        if (!m) continue;
        const Threat threat = m == hero ? Threat::Player : threatOf(m->level(), playerLevel);
        const auto shown = static_cast<std::int8_t>(threat);
        if (m->labelLook == shown) continue;
        engine::TextLabel3D* label = m->LvTxt();
        if (!label) continue;
        const Look& look = lookOf(threat);
        label->color = look.color;
        label->bold = look.bold;
        label->size = look.size;
        label->priority = look.priority;
        m->labelLook = shown;
    }
}
