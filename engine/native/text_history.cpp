/*
 * Packs entries back to back in one byte buffer, with a second list of the offsets where they
 * begin. Adding first drops old entries until the new one fits the reserved room, then appends it;
 * dropping moves the remaining bytes to the front and shifts their offsets to match. Readers walk
 * an entry by its stored counts and copy the texts out.
 */
#include "engine/native/text_history.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
constexpr std::size_t kCount = sizeof(std::uint32_t);
// 4 + 8 * (4 + 4096) = 32804 bytes.
constexpr std::size_t kLargestEntry = kCount + TextHistory::kMostTexts * (kCount + TextHistory::kLongestText);

// `text` cut to at most `limit` bytes, at the start of a UTF-8 character.
std::string_view cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // text[n] is the first byte left out. While it continues a character, the cut moves back, so a
    // three-byte character starting at limit - 1 is dropped whole.
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

std::uint32_t readCount(const char* at) {
    std::uint32_t v;
    // Counts follow texts of any length, so they may lie unaligned; memcpy reads them where a cast
    // pointer could not.
    std::memcpy(&v, at, kCount);
    return v;
}
}  // namespace

TextHistory::TextHistory(std::size_t entries, std::size_t bytes)
    : maxEntries_(std::max<std::size_t>(entries, 1)) {
    // Any entry fits once the history is empty, which is what ends the loop in add().
    data_.reserve(std::max(bytes, 2 * kLargestEntry));
    starts_.reserve(maxEntries_);
}

void TextHistory::put(std::uint32_t value) {
    char bytes[kCount];
    std::memcpy(bytes, &value, kCount);
    data_.insert(data_.end(), bytes, bytes + kCount);
}

void TextHistory::add(std::span<const std::string_view> texts) {
    texts = texts.first(std::min(texts.size(), kMostTexts));
    std::size_t need = kCount;
    for (const std::string_view t : texts) need += kCount + cut(t, kLongestText).size();
    // Make room: the oldest quarter goes at a time, so a full history moves its bytes seldom.
    while (!starts_.empty() && (starts_.size() >= maxEntries_ || data_.size() + need > data_.capacity()))
        dropOldest(std::max<std::size_t>(starts_.size() / 4, 1));
    starts_.push_back(static_cast<std::uint32_t>(data_.size()));
    put(static_cast<std::uint32_t>(texts.size()));
    for (const std::string_view t : texts) {
        const std::string_view kept = cut(t, kLongestText);
        put(static_cast<std::uint32_t>(kept.size()));
        data_.insert(data_.end(), kept.begin(), kept.end());
    }
}

void TextHistory::dropOldest(std::size_t n) {
    n = std::min(n, starts_.size());
    // With entries at 0, 10 and 25, dropping one removes 10 bytes and leaves the others at 0 and
    // 15.
    const std::uint32_t gone = n < starts_.size() ? starts_[n] : static_cast<std::uint32_t>(data_.size());
    data_.erase(data_.begin(), data_.begin() + gone);
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::uint32_t& s : starts_) s -= gone;
}

std::vector<std::string> TextHistory::entry(std::size_t i) const {
    std::vector<std::string> out;
    if (i >= starts_.size()) return out;
    const char* at = data_.data() + starts_[i];
    const std::uint32_t count = readCount(at);
    at += kCount;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t len = readCount(at);
        at += kCount;
        out.emplace_back(at, len);
        at += len;
    }
    return out;
}

std::vector<std::string> TextHistory::firstTexts() const {
    std::vector<std::string> out;
    out.reserve(starts_.size());
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        auto texts = entry(i);
        out.push_back(texts.empty() ? std::string() : std::move(texts.front()));
    }
    return out;
}

}  // namespace engine
