/*
 * Fills the chapter table with one built-in row, stored under its chapterId 10001, as the list is
 * constructed; the constructor assigns the five fields directly and does not go through setValues.
 */
#include "game/data/ChapterData.h"

namespace com::Quillmoor::data {

void ChapterData::setValues(std::int32_t _chapterId, std::string _name, float _sort, std::string _icon,
                            float _state) {
    chapterId = _chapterId;
    name = std::move(_name);
    sort = _sort;
    icon = std::move(_icon);
    state = _state;
}

ChapterDataList::ChapterDataList() {
    ChapterData d;
    d.chapterId = 10001;
    d.name = "章节01";
    d.sort = 1.0f;
    d.icon = "icon_1.png";
    d.state = 0.0f;
    dataList.add(d.chapterId, std::move(d));
}

}  // namespace com::Quillmoor::data
