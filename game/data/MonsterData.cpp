/*
 * Turns a constant array of monster rows into the keyed table that the lookup service hands out.
 * The table's constructor expands each compact row into a full record and adds it in array order,
 * so that order is also the iteration order. The service keeps itself and the table in two static
 * pointers that GetInstance sets together. Both lookups go through the table pointer, so
 * GetInstance has to run before either of them.
 */
#include "game/data/MonsterData.h"

namespace com::Quillmoor::data {

void MonsterData::setValues(std::int32_t _id, std::string _monsterName, std::int32_t _level,
                            std::int32_t _expEat, std::int32_t _expNeed, std::string _loadRes,
                            std::string _sound, std::string _anim, float _movingSpeed, float _scale,
                            float _heightRes, float _bloodScale, float _lvHeight, float _lvScale) {
    id = _id;
    monsterName = std::move(_monsterName);
    level = _level;
    expEat = _expEat;
    expNeed = _expNeed;
    loadRes = std::move(_loadRes);
    sound = std::move(_sound);
    anim = std::move(_anim);
    movingSpeed = _movingSpeed;
    scale = _scale;
    heightRes = _heightRes;
    bloodScale = _bloodScale;
    lvHeight = _lvHeight;
    lvScale = _lvScale;
}

namespace {
// Plain pointers instead of std::string let the array be constexpr. Level, sound and anim have no
// column because the constructor derives the first from id and gives every row the same value for
// the other two.
struct Row {
    std::int32_t id;
    const char* name;
    std::int32_t expEat, expNeed;
    // Independent of name: the row named Slime loads SpiderToxin and the one named Chest loads
    // VampireBat, so neither column can stand in for the other.
    const char* loadRes;
    // The array rows are filled by position, so reordering these fields means reordering the
    // columns too; the compiler accepts swapped floats.
    float movingSpeed, scale, heightRes, bloodScale, lvHeight, lvScale;
};

// id, name, expEat, expNeed, model, speed, scale, bar height, bar scale, shadow height, label scale
constexpr Row kLadder[] = {
    {1, "Bat", 1, 5, "Bat", 1.8f, 0.7f, 0.8f, 1.05f, -0.04f, 0.05f},
    {2, "Slime", 2, 27, "SpiderToxin", 1.7f, 0.9f, 1.0f, 1.1f, -0.03f, 0.05f},
    {3, "Beholder", 4, 50, "Beholder", 1.48f, 1.1f, 1.3f, 1.15f, -0.03f, 0.05f},
    {4, "Dragon", 6, 100, "Dragon", 1.7f, 1.15f, 1.4f, 1.2f, -0.05f, 0.05f},
    {5, "TurtleShell", 10, 200, "TurtleShell", 1.55f, 1.55f, 1.0f, 1.25f, -0.05f, 0.05f},
    {6, "Plant", 15, 400, "MonsterPlant", 1.69f, 1.7f, 1.8f, 1.8f, -0.09f, 0.07f},
    {7, "Chest", 20, 650, "VampireBat", 1.92f, 1.9f, 2.0f, 1.35f, -0.11f, 0.07f},
    {8, "Skeleton", 24, 1000, "Skeleton", 1.56f, 2.1f, 1.8f, 1.4f, -0.11f, 0.07f},
    {9, "Spider", 30, 1500, "Spider", 1.36f, 2.3f, 1.8f, 1.45f, -0.09f, 0.07f},
    {10, "Shade", 35, 3500, "Shade", 1.86f, 2.6f, 1.8f, 1.5f, -0.11f, 0.07f},
    {11, "Specter", 40, 6000, "Specter", 1.78f, 2.7f, 2.6f, 1.55f, -0.17f, 0.1f},
    {12, "EvilMage", 50, 10000, "EvilMage", 1.31f, 2.9f, 2.4f, 1.6f, -0.17f, 0.1f},
    {13, "RatAssassin", 60, 15000, "RatAssassin", 1.45f, 3.1f, 2.8f, 1.65f, -0.15f, 0.1f},
    {14, "Crab", 70, 21000, "CrabMonster", 1.55f, 3.3f, 3.4f, 1.7f, -0.15f, 0.1f},
    {15, "Golem", 80, 28000, "Golem", 1.76f, 3.5f, 3.6f, 1.75f, -0.17f, 0.1f},
    {16, "Orc", 90, 36000, "Orc", 1.34f, 3.7f, 3.8f, 1.8f, -0.21f, 0.12f},
    {17, "FlyingDemon", 100, 45000, "FlyingDemon", 1.49f, 3.9f, 3.6f, 1.85f, -0.24f, 0.12f},
    {18, "Werewolf", 110, 55000, "Werewolf", 1.75f, 4.1f, 4.2f, 1.9f, -0.21f, 0.12f},
    {19, "LizardWarrior", 120, 66000, "LizardWarrior", 1.65f, 4.3f, 4.4f, 1.95f, -0.24f, 0.12f},
    {20, "BlackKnight", 130, 78000, "BlackKnight", 1.33f, 4.5f, 4.6f, 2.0f, -0.22f, 0.12f},
};
}  // namespace

MonsterDataList::MonsterDataList() {
    for (const Row& r : kLadder) {
        MonsterData d;
        d.id = r.id;
        d.monsterName = r.name;
        d.level = r.id;
        d.expEat = r.expEat;
        d.expNeed = r.expNeed;
        d.loadRes = r.loadRes;
        d.sound = "sound";
        d.anim = "zou";
        d.movingSpeed = r.movingSpeed;
        d.scale = r.scale;
        d.heightRes = r.heightRes;
        d.bloodScale = r.bloodScale;
        d.lvHeight = r.lvHeight;
        d.lvScale = r.lvScale;
        // Moving d leaves its integer id intact, so the key is still right when the table reads
        // it.
        dataList.add(d.id, std::move(d));
    }
}

}  // namespace com::Quillmoor::data

using com::Quillmoor::data::MonsterData;

MonsterDataInfo* MonsterDataInfo::GetInstance() {
    // One null check covers both pointers, which works because they are only set here as a pair.
    // Nothing in this class deletes them, so references into the table stay usable.
    if (!dataInfo) {
        dataInfo = new MonsterDataInfo();
        dataList = new com::Quillmoor::data::MonsterDataList();
    }
    return dataInfo;
}

MonsterData MonsterDataInfo::getDataById(std::int32_t id) const {
    // The id is first mapped to a row position, for example 20 to position 19, BlackKnight. An
    // unknown id throws before anything is copied. The returned record owns its four strings, so
    // changing it leaves the table alone.
    return dataList->dataList.at(id);
}

const com::Quillmoor::data::OrderedTable<MonsterData>& MonsterDataInfo::getDataList() const {
    // Hands out the table without copying; each element is a pair of id and record.
    return dataList->dataList;
}
