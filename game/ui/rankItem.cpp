#include "game/ui/rankItem.h"

#include <algorithm>
#include <cstdio>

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

std::string_view rankItem::flagPath(std::string_view flagName, std::string& room) {
    room.assign(kFlagUrl).append(flagName);
    return room;
}

void rankItem::onCreate() {
    // The list's animation rewrites the rows every other frame: their texts and the flag's path keep
    // room for the longest, so that a row is written without allocating.
    for (engine::Text* t : {rank.get(), rankName.get(), weight.get()})
        if (t) t->text.reserve(kTextRoom);
    flagPath_.reserve(kTextRoom);
}

void rankItem::setItemMsg(std::int32_t rankNum, const std::optional<std::string>& flagName,
                          const std::optional<std::string>& score) {
    if (rank) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", rankNum);
        rank->text.assign(digits, static_cast<std::size_t>(std::max(n, 0)));
    }
    const std::string* name = nullptr;
    try {
        name = &RankDataInfo::GetInstance()->getDataList().at(nameIdOf(rankNum)).name;
    } catch (const std::out_of_range&) {
        engine::log::warn("rankItem: no name for rank {}", rankNum);
    }
    if (flag) {
        if (flagName) {
            GameApp::GetInstance();
            flag->sprite =
                GameApp::resourceManager->loadResource<engine::Sprite>(flagPath(*flagName, flagPath_));
        } else {
            flag->sprite = nullptr;
        }
        // An image without a picture would draw a blank rectangle: the player's row shows no flag.
        flag->setEnabled(flag->sprite != nullptr);
    }
    if (weight) weight->text.assign(score ? std::string_view(*score) : std::string_view());
    if (rankName)
        rankName->text.assign(score  ? std::string_view("You")
                              : name ? std::string_view(*name)
                                     : std::string_view());
}
