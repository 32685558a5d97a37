#include "engine/platform/json.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace engine::json {

int nestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

namespace {
struct TooDeep {};

// nlohmann's texts start with "[json.exception.parse_error.101] "; the rest is the reason.
std::string reasonOf(const Json::exception& e) {
    std::string_view what = e.what();
    if (const auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
    return std::string(what);
}

// Line and column (both from 1) of a byte offset, as the parser's own messages give them.
std::string placeOf(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}
}  // namespace

std::optional<Json> referenceParse(std::string_view text, std::string* error, int depthLimit) {
    auto fail = [error](std::string why) -> std::optional<Json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The parser takes a NUL byte for the end of the text, so a document followed by a NUL and
    // anything at all would pass: only what comes before the first NUL is parsed, and a NUL that
    // is still there afterwards is an error of its own.
    const std::size_t nul = text.find('\0');
    const std::string_view body = text.substr(0, nul);
    // The depth is checked while parsing, so a text that goes wrong before it gets too deep (a
    // binary file, say) is reported for what is really wrong with it.
    const Json::parser_callback_t depthCap = [depthLimit](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= depthLimit)
            throw TooDeep{};
        return true;
    };
    try {
        Json doc = Json::parse(body.begin(), body.end(), depthCap);
        if (nul != std::string_view::npos)
            return fail(
                fmt::format("{}: a NUL byte after the end of the document; refused", placeOf(text, nul)));
        return doc;
    } catch (const TooDeep&) {
        return fail(fmt::format("nested deeper than {} levels; refused", depthLimit));
    } catch (const Json::parse_error& e) {
        if (nul != std::string_view::npos && e.byte >= body.size())
            return fail(fmt::format("{}: a NUL byte inside the document; refused", placeOf(text, nul)));
        return fail(reasonOf(e));
    } catch (const Json::exception& e) {
        return fail(reasonOf(e));
    }
}

namespace {

enum class NumberKind : std::uint8_t { Unsigned, Integer, Float };
struct Number {
    NumberKind kind = NumberKind::Unsigned;
    std::uint64_t whole = 0;
    std::int64_t integer = 0;
    double real = 0;
};

// The tokens of a document, read as nlohmann's parser reads them. The quick reader and the flat one
// put together what they read in their own ways; neither says what is wrong with a text it
// refuses: on anything refused, parse() asks nlohmann's parser, which gives the reason.
class Scanner {
  public:
    // A document nested deeper than this is left to nlohmann's parser (which does not recurse), so
    // that a caller's generous depth limit cannot make a reader's recursion overflow the stack.
    static constexpr int kDeepestRead = 512;

    Scanner(std::string_view text, int depthLimit)
        : p_(text.data()), end_(text.data() + text.size()), depthLimit_(std::min(depthLimit, kDeepestRead)) {
        // A UTF-8 byte order mark is skipped at the very start only, as nlohmann's parser does.
        if (end_ - p_ >= 3 && p_[0] == '\xEF' && p_[1] == '\xBB' && p_[2] == '\xBF') p_ += 3;
    }

  protected:
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace() {
        while (p_ != end_ && isSpace(*p_)) ++p_;
    }
    // Past the whole text but spaces: what must follow the document.
    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }
    // `c` after optional spaces, taken.
    bool take(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // The rest of a string whose opening quote is read, appended to `out`: UTF-8 checked as
    // nlohmann's parser checks it, escapes decoded, surrogate pairs joined.
    bool string(std::string& out) {
        const char* run = p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        out.append(run, p_);
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (c >= 0x80) {
                if (!utf8(out)) return false;
            } else {
                out.push_back(static_cast<char>(c));
                ++p_;
            }
        }
        return false;
    }

    // One UTF-8 sequence: the shortest form only, no surrogates, nothing past U+10FFFF.
    bool utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(*p_);
        int follow;
        unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - p_ <= follow) return false;
        for (int i = 1; i <= follow; ++i) {
            const auto c = static_cast<unsigned char>(p_[i]);
            if (c < low || c > high) return false;
            low = 0x80;
            high = 0xBF;
        }
        const std::size_t length = static_cast<std::size_t>(follow) + 1;
        out.append(p_, length);
        p_ += length;
        return true;
    }

    bool escape(std::string& out) {
        ++p_;  // the backslash
        if (p_ == end_) return false;
        const char c = *p_++;
        // The one-letter escapes and what they stand for; the only other is a "u" and four hex digits.
        static constexpr std::string_view letters = "\"\\/bfnrt", meanings = "\"\\/\b\f\n\r\t";
        if (const auto k = letters.find(c); k != std::string_view::npos) {
            out.push_back(meanings[k]);
            return true;
        }
        if (c != 'u') return false;
        std::uint32_t code = 0;
        if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate must be followed at once by an escaped low one.
            std::uint32_t second = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        appendUtf8(code, out);
        return true;
    }

    bool hex4(std::uint32_t& code) {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
            code = code << 4 | digit;
        }
        return true;
    }

    static void appendUtf8(std::uint32_t code, std::string& out) {
        auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | code >> 6);
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | code >> 12);
            byte(0x80 | (code >> 6 & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | code >> 18);
            byte(0x80 | (code >> 12 & 0x3F));
            byte(0x80 | (code >> 6 & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
    }

    // A number as nlohmann's parser reads it: a whole number without a sign is unsigned, with a
    // minus a signed integer, one too big for either a float; anything with a fraction or an
    // exponent is a float, and one too big for a double is refused.
    bool number(Number& out) {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        if (*p_++ != '0')
            while (p_ != end_ && isDigit(*p_)) ++p_;
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return false;
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        if (whole) {
            if (*start == '-') {
                if (std::from_chars(start, p_, out.integer).ec == std::errc{}) {
                    out.kind = NumberKind::Integer;
                    return true;
                }
            } else {
                if (std::from_chars(start, p_, out.whole).ec == std::errc{}) {
                    out.kind = NumberKind::Unsigned;
                    return true;
                }
            }
        }
        double v = 0;
        const auto read = std::from_chars(start, p_, v);
        if (read.ec == std::errc::result_out_of_range) {
            // Beyond a double's range: what strtod makes of it, as nlohmann's parser takes it (a
            // number too small becomes zero, one too big is refused below).
            const std::string token(start, p_);
            v = std::strtod(token.c_str(), nullptr);
        } else if (read.ec != std::errc{} || read.ptr != p_) {
            return false;
        }
        if (!std::isfinite(v)) return false;
        out.kind = NumberKind::Float;
        out.real = v;
        return true;
    }

    const char* p_;
    const char* end_;
    int depthLimit_;
};

// The quick reader: one pass over the text, building the document as it goes.
class QuickReader : Scanner {
  public:
    using Scanner::Scanner;

    bool document(Json& out) { return value(out, 0) && atEnd(); }

  private:
    bool value(Json& out, int depth) {
        skipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return object(out, depth);
            case '[':
                return array(out, depth);
            case '"': {
                ++p_;
                std::string text;
                if (!string(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                out = true;
                return literal("true");
            case 'f':
                out = false;
                return literal("false");
            case 'n':
                out = nullptr;
                return literal("null");
            default: {
                Number n;
                if (!number(n)) return false;
                if (n.kind == NumberKind::Unsigned)
                    out = n.whole;
                else if (n.kind == NumberKind::Integer)
                    out = n.integer;
                else
                    out = n.real;
                return true;
            }
        }
    }

    bool object(Json& out, int depth) {
        if (depth >= depthLimit_) return false;
        ++p_;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        if (take('}')) return true;
        do {
            key_.clear();
            if (!take('"') || !string(key_) || !take(':')) return false;
            // Keys mostly come in order, so the end is the place to try first. A key given twice
            // keeps its last value.
            if (!value(members.try_emplace(members.end(), key_)->second, depth + 1)) return false;
        } while (take(','));
        return take('}');
    }

    bool array(Json& out, int depth) {
        if (depth >= depthLimit_) return false;
        ++p_;
        out = Json::array();
        if (take(']')) return true;
        // The elements gather on a stack shared by every level, so the array is made once at its
        // final size.
        const std::size_t first = items_.size();
        do {
            Json item;
            if (!value(item, depth + 1)) return false;
            items_.push_back(std::move(item));
        } while (take(','));
        if (!take(']')) return false;
        const auto from = items_.begin() + static_cast<std::ptrdiff_t>(first);
        out.get_ref<Json::array_t&>().assign(std::make_move_iterator(from),
                                             std::make_move_iterator(items_.end()));
        items_.erase(from, items_.end());
        return true;
    }

    std::string key_;
    std::vector<Json> items_;
};

// The flat reader: the document's values one after another in a list, a container before what it
// holds, strings kept together in one buffer.
class FlatReader : Scanner {
  public:
    using Entry = FlatDocument::Entry;
    using Kind = FlatDocument::Kind;

    FlatReader(std::string_view text, int depthLimit, std::vector<Entry>& entries, std::string& strings)
        : Scanner(text, depthLimit), entries_(entries), strings_(strings) {}

    bool document() { return value(0) && atEnd(); }

  private:
    bool value(int depth) {
        skipSpace();
        if (p_ == end_) return false;
        const std::size_t at = entries_.size();
        entries_.emplace_back();
        Entry e;
        switch (*p_) {
            case '{':
            case '[': {
                if (depth >= depthLimit_) return false;
                const bool isObject = *p_++ == '{';
                const char close = isObject ? '}' : ']';
                e.kind = isObject ? Kind::Object : Kind::Array;
                if (!take(close)) {
                    do {
                        if (isObject) {
                            Entry key;
                            if (!take('"') || !text(key) || !take(':')) return false;
                            key.next = entries_.size() + 1;
                            entries_.push_back(key);
                        }
                        if (!value(depth + 1)) return false;
                        ++e.count;
                    } while (take(','));
                    if (!take(close)) return false;
                }
                break;
            }
            case '"':
                ++p_;
                if (!text(e)) return false;
                break;
            case 't':
            case 'f':
                e.kind = Kind::Boolean;
                e.truth = *p_ == 't';
                if (!literal(e.truth ? "true" : "false")) return false;
                break;
            case 'n':
                if (!literal("null")) return false;
                break;
            default: {
                Number n;
                if (!number(n)) return false;
                if (n.kind == NumberKind::Unsigned) {
                    e.kind = Kind::Unsigned;
                    e.whole = n.whole;
                } else if (n.kind == NumberKind::Integer) {
                    e.kind = Kind::Integer;
                    e.integer = n.integer;
                } else {
                    e.kind = Kind::Float;
                    e.real = n.real;
                }
                break;
            }
        }
        e.next = entries_.size();
        entries_[at] = e;
        return true;
    }

    // A string whose opening quote is read, into the buffer; `e` is made its entry.
    bool text(Entry& e) {
        const std::size_t from = strings_.size();
        if (!string(strings_)) return false;
        e.kind = Kind::String;
        e.offset = from;
        e.count = strings_.size() - from;
        return true;
    }

    std::vector<Entry>& entries_;
    std::string& strings_;
};

}  // namespace

std::optional<Json> quickParse(std::string_view text, int depthLimit) {
    std::optional<Json> doc(std::in_place);
    QuickReader reader(text, depthLimit);
    if (!reader.document(*doc)) return std::nullopt;
    return doc;
}

bool FlatDocument::read(std::string_view text, int depthLimit) {
    entries_.clear();
    strings_.clear();
    entries_.reserve(text.size() / 8 + 1);
    strings_.reserve(text.size() / 2);
    if (FlatReader(text, depthLimit, entries_, strings_).document()) return true;
    entries_.clear();
    strings_.clear();
    return false;
}

std::size_t FlatDocument::Value::size() const {
    return doc_ && (isArray() || isObject()) ? entry().count : 0;
}

std::string_view FlatDocument::Value::string() const {
    if (!isString()) return {};
    return std::string_view(doc_->strings_).substr(entry().offset, entry().count);
}

FlatDocument::Value FlatDocument::Value::member(std::string_view key) const {
    if (!isObject()) return {};
    // The last one of that name, as parse() keeps it.
    Value found;
    for (std::size_t k = index_ + 1, n = entry().count; n > 0; --n) {
        const Value name(doc_, k), value(doc_, k + 1);
        if (name.string() == key) found = value;
        k = value.entry().next;
    }
    return found;
}

FlatDocument::Value FlatDocument::Value::operator[](std::size_t i) const {
    if (i >= size() || !isArray()) return {};
    auto it = elements().begin();
    while (i-- > 0) ++it;
    return *it;
}

std::vector<std::pair<std::string_view, FlatDocument::Value>> FlatDocument::Value::members() const {
    std::vector<std::pair<std::string_view, Value>> out;
    if (!isObject()) return out;
    out.reserve(entry().count);
    for (std::size_t k = index_ + 1, n = entry().count; n > 0; --n) {
        const Value name(doc_, k), value(doc_, k + 1);
        out.emplace_back(name.string(), value);
        k = value.entry().next;
    }
    // Ordered by key, a repeated key keeping its last value: as parse() keeps an object.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string_view, Value>> unique;
    unique.reserve(out.size());
    for (const auto& m : out) {
        if (!unique.empty() && unique.back().first == m.first)
            unique.back() = m;
        else
            unique.push_back(m);
    }
    return unique;
}

std::optional<Json> parse(std::string_view text, std::string* error, int depthLimit) {
    if (auto doc = quickParse(text, depthLimit)) return doc;
    return referenceParse(text, error, depthLimit);
}

bool sameDocument(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::object: {
            const auto& x = a.get_ref<const Json::object_t&>();
            const auto& y = b.get_ref<const Json::object_t&>();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !sameDocument(i->second, j->second)) return false;
            return true;
        }
        case Json::value_t::array: {
            const auto& x = a.get_ref<const Json::array_t&>();
            const auto& y = b.get_ref<const Json::array_t&>();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!sameDocument(x[i], y[i])) return false;
            return true;
        }
        case Json::value_t::number_float: {
            // Bit for bit: -0.0 and 0.0 differ here.
            return std::bit_cast<std::uint64_t>(a.get<double>()) ==
                   std::bit_cast<std::uint64_t>(b.get<double>());
        }
        default:
            return a == b;
    }
}

bool sameDocument(FlatDocument::Value a, const Json& b) {
    using Kind = FlatDocument::Kind;
    switch (a.kind()) {
        case Kind::Null:
            return b.is_null();
        case Kind::Boolean:
            return b.is_boolean() && a.boolean() == b.get<bool>();
        case Kind::Unsigned:
            return b.type() == Json::value_t::number_unsigned &&
                   a.number<std::uint64_t>() == b.get<std::uint64_t>();
        case Kind::Integer:
            return b.type() == Json::value_t::number_integer &&
                   a.number<std::int64_t>() == b.get<std::int64_t>();
        case Kind::Float:
            return b.type() == Json::value_t::number_float && sameDocument(Json(a.number<double>()), b);
        case Kind::String:
            return b.is_string() && a.string() == b.get_ref<const std::string&>();
        case Kind::Array: {
            if (!b.is_array() || a.size() != b.size()) return false;
            std::size_t i = 0;
            for (const FlatDocument::Value e : a.elements())
                if (!sameDocument(e, b[i++])) return false;
            return true;
        }
        case Kind::Object: {
            const auto members = a.members();
            if (!b.is_object() || members.size() != b.size()) return false;
            auto it = b.get_ref<const Json::object_t&>().begin();
            for (const auto& [key, value] : members) {
                if (key != it->first || !sameDocument(value, it->second)) return false;
                ++it;
            }
            return true;
        }
    }
    return false;
}

std::string_view kindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        default:
            return "a binary value";
    }
}

}  // namespace engine::json
