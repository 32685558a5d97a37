#pragma once
// PropType: the kinds of prop that drift across the field. None is never spawned.
#include <array>

#include "engine/assets/component_registry.h"

enum class PropType { None = 0, Potion = 1, Diamond = 2, BlackHole = 3, Poison = 4 };

/// Names as templates write them ("propType": "Poison") and as the prop log line shows them.
constexpr auto enumNames(PropType) {
    return std::array{engine::EnumName<PropType>{"None", PropType::None},
                      engine::EnumName<PropType>{"Potion", PropType::Potion},
                      engine::EnumName<PropType>{"Diamond", PropType::Diamond},
                      engine::EnumName<PropType>{"BlackHole", PropType::BlackHole},
                      engine::EnumName<PropType>{"Poison", PropType::Poison}};
}
