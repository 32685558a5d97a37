#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace com::Quillmoor::data {

/// An insertion-ordered map from id to record: iteration yields rows in the order they were added.
template <class V>
class OrderedTable {
public:
    void add(std::int32_t id, V v) {
        if (index_.count(id)) {
            rows_[index_[id]].second = std::move(v);
            return;
        }
        index_[id] = rows_.size();
        rows_.emplace_back(id, std::move(v));
    }
    /// Throws std::out_of_range for an id that is not in the table.
    const V& at(std::int32_t id) const { return rows_.at(index_.at(id)).second; }
    bool contains(std::int32_t id) const { return index_.count(id) != 0; }
    std::size_t size() const { return rows_.size(); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }
    const std::pair<std::int32_t, V>& back() const { return rows_.back(); }

private:
    std::vector<std::pair<std::int32_t, V>> rows_;
    std::map<std::int32_t, std::size_t> index_;
};

}  // namespace com::Quillmoor::data
