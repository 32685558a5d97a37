/*
 * Builds the table of named constants from a static array, stored by id, when the list is
 * constructed. Each value is held as a float whatever its constantType, and the description is put
 * together in the constructor because the rows carry none.
 */
#include "game/data/ConstantData.h"

namespace com::Quillmoor::data {

void ConstantData::setValues(std::int32_t _id, std::string _constant, float _constantType, float _value,
                             std::string _description) {
    id = _id;
    constant = std::move(_constant);
    constantType = _constantType;
    value = _value;
    description = std::move(_description);
}

namespace {
struct Row {
    std::int32_t id;
    const char* constant;
    float constantType;
    float value;
};
constexpr Row kRows[] = {
    {1, "INITIALIZE_MONEY", 1, 100},
    {2, "INITIALIZE_GOLD", 1, 1000},
    {3, "COMBAT_HEALTH_REGENERATES", 2, 30},
    {4, "NON_COMBAT_HEALTH_REGENERATES", 2, 100},
    {5, "BASE_CRIT_RATE", 2, 500},
    {6, "CRITICAL_STRIKE_DAMAGE", 2, 15000},
    {7, "DAMAGE_CALCULATION_PARAMETER1", 3, 150},
    {8, "DAMAGE_CALCULATION_PARAMETER2", 3, 30000},
    {9, "DAMAGE_CALCULATION_PARAMETER3", 3, 10},
    {10, "DAMAGE_CALCULATION_PARAMETER4", 3, 9000},
    {11, "DAMAGE_CALCULATION_PARAMETER5", 3, 0.3f},
    {12, "DAMAGE_CALCULATION_PARAMETER6", 3, 30},
};
// The descriptions came to us unreadable: replacement characters, the damage parameters numbered.
constexpr const char* kUnreadable =
    "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
}  // namespace

ConstantDataList::ConstantDataList() {
    for (const Row& r : kRows) {
        std::string description = kUnreadable;
        // Ids 7 to 12 are the damage parameters, so subtracting 6 numbers them 1 to 6: id 9 gets
        // "3", as in DAMAGE_CALCULATION_PARAMETER3. A new row with id 13 would be numbered 7
        // whatever it was for.
        if (r.id >= 7) description += std::to_string(r.id - 6);
        ConstantData d;
        d.setValues(r.id, r.constant, r.constantType, r.value, std::move(description));
        dataList.add(d.id, std::move(d));
    }
}

}  // namespace com::Quillmoor::data
