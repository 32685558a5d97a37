#include "game/battle/ThreatLabels.h"

#include "engine/world/text_label.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"

namespace {
constexpr float kSize = 5.0f;  // the label template's own height
}

ThreatLabels::Threat ThreatLabels::threatOf(std::int32_t level, std::int32_t playerLevel) {
    const std::int64_t above = static_cast<std::int64_t>(level) - playerLevel;
    if (above <= 0) return Threat::Eatable;
    return above >= 4 ? Threat::Kills : Threat::Hurts;
}

engine::Color ThreatLabels::colorOf(Threat threat) {
    // Parsed once: the labels are tinted every frame.
    static const engine::Color kSkyBlue = *engine::Color::fromHex("#7CCBFF");
    static const engine::Color kYellow = *engine::Color::fromHex("#FFE14D");
    static const engine::Color kVermilion = *engine::Color::fromHex("#FF5A1F");
    switch (threat) {
        case Threat::Player:
            return engine::Color::white();
        case Threat::Eatable:
            return kSkyBlue;
        case Threat::Hurts:
            return kYellow;
        case Threat::Kills:
            return kVermilion;
    }
    return engine::Color::white();
}

void ThreatLabels::tintAll() {
    auto* battle = BattleManager::Instance();
    const Monster* hero = battle->heroEntity.get();
    if (!hero) return;
    const std::int32_t playerLevel = hero->level();
    for (const auto& ref : battle->monsterList) {
        Monster* m = ref.get();
        engine::TextLabel3D* label = m ? m->LvTxt() : nullptr;
        if (!label) continue;
        const Threat threat = m == hero ? Threat::Player : threatOf(m->level(), playerLevel);
        label->color = colorOf(threat);
        label->bold = threat == Threat::Player || threat == Threat::Kills;
        label->size = threat == Threat::Player  ? kSize * 1.3f
                      : threat == Threat::Kills ? kSize * 1.15f
                                                : kSize;
        // Drawn over the others in this order where they crowd: the player, then the deadliest.
        label->priority = threat == Threat::Player  ? 3
                          : threat == Threat::Kills ? 2
                          : threat == Threat::Hurts ? 1
                                                    : 0;
    }
}
