#pragma once
// The panels by name and their stacking levels. A panel's name is also the file name of its asset
// under GameConstant::PanelUrl and the name of its panel class.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/assets/component_registry.h"

namespace com::Tarnwick::UI {

enum class PANEL_NAME : std::int32_t {
    MainUI = 0,
    gameScenePanel = 1,
    SettingPanel = 2,
    choosePanel = 3,
    noAdPanel = 4,
    resurgencePanel = 5,
    superEvolutionPanel = 6,
    victoryPanel = 7,
    gameOverPanel = 8,
};

/// BASE marks a base screen that takes no part in stacking; the others are the base of the panel's
/// position among the canvas's children.
enum class PANEL_HIERARCHY : std::int32_t {
    BASE = 1,
    UI_1 = 50,
    UI_2 = 100,
    TIP = 200,
};

inline constexpr std::array<std::string_view, 9> kPanelNames{
    "MainUI",          "gameScenePanel",      "SettingPanel", "choosePanel",   "noAdPanel",
    "resurgencePanel", "superEvolutionPanel", "victoryPanel", "gameOverPanel",
};

/// The text of the value's name ("gameOverPanel"); "" for a value outside the enumeration.
constexpr std::string_view panelNameText(PANEL_NAME name) {
    const auto i = static_cast<std::int32_t>(name);
    return i >= 0 && i < static_cast<std::int32_t>(kPanelNames.size())
               ? kPanelNames[static_cast<std::size_t>(i)]
               : std::string_view{};
}

constexpr std::optional<PANEL_NAME> panelNameFromText(std::string_view text) {
    for (std::size_t i = 0; i < kPanelNames.size(); ++i)
        if (kPanelNames[i] == text) return static_cast<PANEL_NAME>(i);
    return std::nullopt;
}

constexpr std::string_view hierarchyText(PANEL_HIERARCHY h) {
    switch (h) {
        case PANEL_HIERARCHY::BASE:
            return "BASE";
        case PANEL_HIERARCHY::UI_1:
            return "UI_1";
        case PANEL_HIERARCHY::UI_2:
            return "UI_2";
        case PANEL_HIERARCHY::TIP:
            return "TIP";
    }
    return {};
}

constexpr std::optional<PANEL_HIERARCHY> hierarchyFromText(std::string_view text) {
    for (auto h : {PANEL_HIERARCHY::BASE, PANEL_HIERARCHY::UI_1, PANEL_HIERARCHY::UI_2, PANEL_HIERARCHY::TIP})
        if (hierarchyText(h) == text) return h;
    return std::nullopt;
}

/// Panel assets name their panel and level by these names.
constexpr auto enumNames(PANEL_NAME) {
    using E = engine::EnumName<PANEL_NAME>;
    return std::array{
        E{"MainUI", PANEL_NAME::MainUI},
        E{"gameScenePanel", PANEL_NAME::gameScenePanel},
        E{"SettingPanel", PANEL_NAME::SettingPanel},
        E{"choosePanel", PANEL_NAME::choosePanel},
        E{"noAdPanel", PANEL_NAME::noAdPanel},
        E{"resurgencePanel", PANEL_NAME::resurgencePanel},
        E{"superEvolutionPanel", PANEL_NAME::superEvolutionPanel},
        E{"victoryPanel", PANEL_NAME::victoryPanel},
        E{"gameOverPanel", PANEL_NAME::gameOverPanel},
    };
}

constexpr auto enumNames(PANEL_HIERARCHY) {
    using E = engine::EnumName<PANEL_HIERARCHY>;
    return std::array{E{"BASE", PANEL_HIERARCHY::BASE}, E{"UI_1", PANEL_HIERARCHY::UI_1},
                      E{"UI_2", PANEL_HIERARCHY::UI_2}, E{"TIP", PANEL_HIERARCHY::TIP}};
}

}  // namespace com::Tarnwick::UI
