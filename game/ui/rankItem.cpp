#include "game/ui/rankItem.h"

#include "engine/assets/component_registry.h"
#include "engine/platform/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/GameApp.h"
#include "game/data/RankData.h"
#include "game/platform/ResourceManager.h"

using com::Tarnwick::game::GameApp;

void rankItem::describe(engine::PropertySheet<rankItem>& s) {
    s.field(FENROOT_MEMBER(rankItem, rank));
    s.field(FENROOT_MEMBER(rankItem, flag));
    s.field(FENROOT_MEMBER(rankItem, rankName));
    s.field(FENROOT_MEMBER(rankItem, weight));
}

std::int32_t rankItem::nameIdOf(std::int32_t rankNum) {
    std::int32_t id = rankNum % 276 + 1;
    // Ranks below 0 never reach a row; should one, it wraps into the table instead of missing it.
    if (id < 1) id += 276;
    return id;
}

void rankItem::setItemMsg(std::int32_t rankNum, const std::optional<std::string>& flagName,
                          const std::optional<std::string>& score) {
    if (rank) rank->text = std::to_string(rankNum);
    std::string name;
    try {
        name = RankDataInfo::GetInstance()->getDataById(nameIdOf(rankNum)).name;
    } catch (const std::out_of_range&) {
        engine::log::warn("rankItem: no name for rank {}", rankNum);
    }
    if (flag) {
        if (flagName) {
            GameApp::GetInstance();
            flag->sprite = GameApp::resourceManager->loadResource<engine::Sprite>(
                "Texture/moreLanguageUI/flag/" + *flagName);
        } else {
            flag->sprite = nullptr;
        }
        // An image without a picture would draw a blank rectangle: the player's row shows no flag.
        flag->setEnabled(flag->sprite != nullptr);
    }
    if (weight) weight->text = score ? *score : std::string();
    if (rankName) rankName->text = score ? std::string("You") : name;
}
