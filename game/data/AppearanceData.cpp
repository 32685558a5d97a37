/*
 * Builds a table of appearance rows from a constant array and hands out copies of them by id. The
 * array holds plain C strings; the list's constructor turns each row into an AppearanceData
 * through setValues and adds it under its id. AppearanceDataInfo keeps the one service object and
 * the one table in static pointers, both filled by the first GetInstance(), which has to come
 * before a lookup.
 */
#include "game/data/AppearanceData.h"

namespace com::Quillmoor::data {

// Sets every field in one call. The attack arguments come in five groups of four: clip, continue
// clip, key, index. Most parameters are strings, so two swapped arguments still compile; keep this
// order in step with the declaration and with the call in AppearanceDataList.
void AppearanceData::setValues(std::int32_t _id, std::string _name, std::string _icon, std::string _loadRes,
                               std::string _sound, float _heightRes, std::string _idle, std::string _move,
                               std::string _attack1, std::string _attack1Continue, std::string _attack1Key,
                               std::int32_t _attack1AtkIndex, std::string _attack2,
                               std::string _attack2Continue, std::string _attack2Key,
                               std::int32_t _attack2AtkIndex, std::string _attack3,
                               std::string _attack3Continue, std::string _attack3Key,
                               std::int32_t _attack3AtkIndex, std::string _attack4,
                               std::string _attack4Continue, std::string _attack4Key,
                               std::int32_t _attack4AtkIndex, std::string _attack5,
                               std::string _attack5Continue, std::string _attack5Key,
                               std::int32_t _attack5AtkIndex, std::string _behit, std::string _loopBehit,
                               std::string _die1, std::string _die2) {
    id = _id;
    // The strings arrive by value, so moving them hands their buffers to the fields without a
    // second copy; the numbers are simply assigned.
    name = std::move(_name);
    icon = std::move(_icon);
    loadRes = std::move(_loadRes);
    sound = std::move(_sound);
    heightRes = _heightRes;
    idle = std::move(_idle);
    move = std::move(_move);
    attack1 = std::move(_attack1);
    attack1Continue = std::move(_attack1Continue);
    attack1Key = std::move(_attack1Key);
    attack1AtkIndex = _attack1AtkIndex;
    attack2 = std::move(_attack2);
    attack2Continue = std::move(_attack2Continue);
    attack2Key = std::move(_attack2Key);
    attack2AtkIndex = _attack2AtkIndex;
    attack3 = std::move(_attack3);
    attack3Continue = std::move(_attack3Continue);
    attack3Key = std::move(_attack3Key);
    attack3AtkIndex = _attack3AtkIndex;
    attack4 = std::move(_attack4);
    attack4Continue = std::move(_attack4Continue);
    attack4Key = std::move(_attack4Key);
    attack4AtkIndex = _attack4AtkIndex;
    attack5 = std::move(_attack5);
    attack5Continue = std::move(_attack5Continue);
    attack5Key = std::move(_attack5Key);
    attack5AtkIndex = _attack5AtkIndex;
    behit = std::move(_behit);
    loopBehit = std::move(_loopBehit);
    die1 = std::move(_die1);
    die2 = std::move(_die2);
}

namespace {
// One attack slot, with its members in the order of a setValues group. The pointers refer to
// string literals, which live as long as the program, so nothing here is owned or freed.
struct Attack {
    const char* clip;
    const char* continueClip;
    const char* key;
    std::int32_t atkIndex;
};
// Fills an unused slot. It holds the text "0" and not null pointers because each member is later
// turned into a std::string, which must not be built from null.
constexpr Attack kNone{"0", "0", "0", 0};

// Rows are filled by position, so the order of these members must match the initialisers in kRows.
// Icon and sound have no column, as the constructor gives every row the same two names.
struct Row {
    std::int32_t id;
    const char* name;
    const char* loadRes;
    float heightRes;
    const char* idle;
    const char* move;
    // All five slots have to be written out in each row: one left off would be zero-filled, and
    // its null pointers would then reach std::string. A clip of "0" does not mean the whole slot
    // is unused: row 1 has no clip in slots 4 and 5 but still has the key "ji_fashe" there.
    Attack attacks[5];
    const char* behit;
    const char* loopBehit;
    const char* die1;
    const char* die2;
};

// clang-format off
const Row kRows[] = {
    {1, "英雄", "ani_player_oneHand", 3.0f, "huxi", "zou_danshou",
     {{"ji_zhu_fashe", "0", "ji_fashe", 0}, {"ji_tongyong", "0", "ji_luodi", 0}, {"ji_xiqu_qs", "ji_xiqu_xh", "0", 1},
      {"0", "0", "ji_fashe", 0}, {"0", "0", "ji_fashe", 0}},
     "ji_jitui", "0", "si_wl_pu", "0"},
    {100, "蜘蛛", "zhizhu", 2.5f, "huxi", "zou", {{"da", "0", "da", 0}, kNone, kNone, kNone, kNone},
     "ji_jitui", "ji_jitui_xh", "si_mf_huo", "si_wl_chuan"},
    {101, "骷髅兵", "kulou", 2.2f, "huxi", "zou", {{"da", "0", "da", 0}, kNone, kNone, kNone, kNone},
     "ji_jitui", "ji_jitui_xh", "si_wl_pu", "0"},
    {102, "小法师", "xiaofa1", 1.7f, "huxi", "zou",
     {{"da2", "0", "da", 0}, {"ji_chenmo", "0", "chenmo", 0}, kNone, kNone, kNone},
     "ji_jitui", "ji_jitui_xh", "si_wl_chuan", "si_wl_pu"},
    {103, "小法师", "xiaofa2", 1.7f, "huxi", "zou",
     {{"da2", "0", "da", 0}, {"ji_chenmo", "0", "chenmo", 0}, kNone, kNone, kNone},
     "ji_jitui", "ji_jitui_xh", "si_wl_chuan", "si_wl_pu"},
    {104, "骷髅弓手", "saiji-yuanchegnxiaoguai", 2.9f, "huxi", "zou",
     {{"da", "0", "da", 0}, kNone, kNone, kNone, kNone}, "ji_jitui", "ji_jitui_xh", "si", "0"},
    {901, "亡灵法师", "wangling", 6.0f, "huxi", "zou",
     {{"da", "0", "da", 0}, {"ji_zhaohuan", "0", "ji_fang", 0}, {"rc_houjiao", "0", "houjiao", 0}, kNone, kNone},
     "ji_jitui", "ji_jitui_xh", "si", "0"},
};
// clang-format on
}  // namespace

AppearanceDataList::AppearanceDataList() {
    for (const Row& r : kRows) {
        const Attack* a = r.attacks;
        AppearanceData d;
        // For row 100, a[0] supplies "da", "0", "da", 0 as the first attack, and a[1] to a[4] are
        // kNone, so attacks 2 to 5 get "0" texts and index 0.
        d.setValues(r.id, r.name, "icon.png", r.loadRes, "sound.mp3", r.heightRes, r.idle, r.move,  //
                    a[0].clip, a[0].continueClip, a[0].key, a[0].atkIndex,                          //
                    a[1].clip, a[1].continueClip, a[1].key, a[1].atkIndex,                          //
                    a[2].clip, a[2].continueClip, a[2].key, a[2].atkIndex,                          //
                    a[3].clip, a[3].continueClip, a[3].key, a[3].atkIndex,                          //
                    a[4].clip, a[4].continueClip, a[4].key, a[4].atkIndex,                          //
                    r.behit, r.loopBehit, r.die1, r.die2);
        // Moving d leaves its integer id unchanged, so reading d.id in the same call gives the
        // right key whichever argument is evaluated first.
        dataList.add(d.id, std::move(d));
    }
}

}  // namespace com::Quillmoor::data

AppearanceDataInfo* AppearanceDataInfo::GetInstance() {
    // The test of dataInfo stands for both pointers, since they are set together here. Later calls
    // return the same object and leave the table as it is.
    if (!dataInfo) {
        dataInfo = new AppearanceDataInfo();
        dataList = new com::Quillmoor::data::AppearanceDataList();
    }
    return dataInfo;
}

com::Quillmoor::data::AppearanceData AppearanceDataInfo::getDataById(std::int32_t id) const {
    // dataList is static and stays null until GetInstance() has run, so get the object from there
    // and do not construct one directly. The result is a separate copy: changing it does not alter
    // the table.
    return dataList->dataList.at(id);
}
