/*
 * Builds a one-row table: the constructor fills a local record through setValues, then moves it in
 * under its own chapterId, an integer that keeps its value after the move.
 */
#include "game/data/Data.h"

namespace com::Quillmoor::data {

void Data::setValues(std::int32_t _chapterId, std::string _name, float _sort, std::string _icon,
                     float _state) {
    chapterId = _chapterId;
    name = std::move(_name);
    sort = _sort;
    icon = std::move(_icon);
    state = _state;
}

DataList::DataList() {
    Data d;
    d.setValues(10001, "章节01", 1.0f, "icon_1.png", 0.0f);
    dataList.add(d.chapterId, std::move(d));
}

}  // namespace com::Quillmoor::data
