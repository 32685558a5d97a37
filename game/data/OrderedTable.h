#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace com::Quillmoor::data {

/// An insertion-ordered map from key (an id, or a text for the language table) to record: iteration
/// yields rows in the order they were added. Adding an existing key replaces its record in place.
template <class V, class K = std::int32_t>
class OrderedTable {
  public:
    /// `id` must not live inside `v`: `v` is moved in before the key is read.
    void add(const K& id, V v) {
        if (index_.count(id)) {
            rows_[index_[id]].second = std::move(v);
            return;
        }
        index_[id] = rows_.size();
        rows_.emplace_back(id, std::move(v));
    }
    /// Throws std::out_of_range for an id that is not in the table.
    const V& at(const K& id) const { return rows_.at(index_.at(id)).second; }
    /// The record for `id`, or null; `id` may be anything comparable with the key (a string_view).
    template <class Q>
    const V* find(const Q& id) const {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : &rows_[it->second].second;
    }
    template <class Q>
    bool contains(const Q& id) const {
        return index_.find(id) != index_.end();
    }
    std::size_t size() const { return rows_.size(); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }
    const std::pair<K, V>& back() const { return rows_.back(); }

  private:
    std::vector<std::pair<K, V>> rows_;
    std::map<K, std::size_t, std::less<>> index_;
};

}  // namespace com::Quillmoor::data
