#pragma once
// TextHistory: what a native component keeps for its readers (its calls, toasts and analytics
// events), oldest first, in room reserved when it is made, so that keeping one more entry allocates
// nothing. An entry is a short list of texts (a call: its class, its method and its arguments).
// When the entries or the room run out, the oldest quarter of the entries goes. A text longer than
// kLongestText is kept cut there (at the start of a character), and an entry keeps at most
// kMostTexts texts. Not thread-safe: its owner locks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextHistory {
  public:
    static constexpr std::size_t kLongestText = 4096;
    static constexpr std::size_t kMostTexts = 8;

    /// Room for `entries` entries and `bytes` bytes of text; `bytes` is raised to what the
    /// largest entry needs.
    TextHistory(std::size_t entries, std::size_t bytes);

    void add(std::span<const std::string_view> texts);
    void add(std::string_view text) { add(std::span<const std::string_view>(&text, 1)); }

    std::size_t size() const { return starts_.size(); }
    /// The texts of entry `i` (0 is the oldest). For readers: it allocates.
    std::vector<std::string> entry(std::size_t i) const;
    /// The first text of every entry, oldest first.
    std::vector<std::string> firstTexts() const;

  private:
    void dropOldest(std::size_t n);
    void put(std::uint32_t value);

    std::size_t maxEntries_;
    std::vector<char> data_;             // per entry: its text count, then each text's length and bytes
    std::vector<std::uint32_t> starts_;  // where each entry begins in data_
};

}  // namespace engine
