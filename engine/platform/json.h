#pragma once
// JSON reading for everything the engine loads (templates, settings, descriptions): documents are
// nlohmann-json values, read by a quick reader of our own, with nlohmann's parser behind it for the
// texts it refuses (which then says what is wrong), behind a nesting-depth cap. A document nested deeper than
// the cap is refused as it is parsed, because building, copying or printing a very deep tree recurses once
// per level and can overflow the stack; no asset or settings file of ours comes anywhere near the cap.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using Json = nlohmann::json;

namespace json {

/// Deepest nesting of arrays and objects a document may have.
inline constexpr int maxDepth = 128;

/// Depth of the deepest array/object nesting in `text` (strings are skipped, escapes honoured),
/// counting no further than `limit + 1`. Linear, no recursion.
int nestingDepth(std::string_view text, int limit = maxDepth);

/// Parses `text`. Nothing, with `error` set to a readable reason ("line 3, column 7: ..."), when the
/// text is not JSON, is nested deeper than `depthLimit` (found while parsing, so an error before
/// that depth is the one reported) or has anything after the document's end, a NUL byte included.
/// Never throws.
std::optional<Json> parse(std::string_view text, std::string* error = nullptr, int depthLimit = maxDepth);

/// The quick reader alone: the document parse() gives, or nothing for any text parse() refuses
/// (without a reason). It takes exactly what nlohmann's parser takes and builds the same values.
std::optional<Json> quickParse(std::string_view text, int depthLimit = maxDepth);
/// nlohmann's parser alone, with parse()'s limits and error texts: what parse() answers when the
/// quick reader refuses a text, and what the quick reader is checked against.
std::optional<Json> referenceParse(std::string_view text, std::string* error = nullptr,
                                   int depthLimit = maxDepth);

/// A document read into one flat list of values instead of a tree: quicker to read and to drop for
/// a reader that looks its fields up once (a picture description), as it builds no value of its
/// own. It takes exactly the texts parse() takes, with the same values; for a text it refuses,
/// parse() says what is wrong. Values are views into the document, valid while it lives and is not
/// read again.
class FlatDocument {
  public:
    enum class Kind : std::uint8_t { Null, Boolean, Unsigned, Integer, Float, String, Array, Object };
    class Value;
    class Elements;

    /// Reads `text`; false (and empty) when parse() would refuse it. A document can be read again.
    bool read(std::string_view text, int depthLimit = maxDepth);
    /// The whole document; no value before a read that took its text.
    Value root() const;

    /// One value of the list: a container comes before what it holds (an object's members as a key
    /// string and its value), and knows where the next value after all of it starts.
    struct Entry {
        Kind kind = Kind::Null;
        bool truth = false;
        std::size_t count = 0;  // elements, members, or bytes of a string
        std::size_t next = 0;   // the entry after this value and all it holds
        union {
            std::uint64_t whole = 0;
            std::int64_t integer;
            double real;
            std::size_t offset;  // of a string in the buffer
        };
    };

  private:
    std::vector<Entry> entries_;
    std::string strings_;
};

class FlatDocument::Value {
  public:
    /// No value: what a missing member or element gives.
    Value() = default;
    explicit operator bool() const { return doc_ != nullptr; }

    Kind kind() const { return doc_ ? entry().kind : Kind::Null; }
    bool isNull() const { return doc_ && kind() == Kind::Null; }
    bool isBoolean() const { return doc_ && kind() == Kind::Boolean; }
    bool isNumber() const {
        return doc_ && (kind() == Kind::Unsigned || kind() == Kind::Integer || kind() == Kind::Float);
    }
    bool isString() const { return doc_ && kind() == Kind::String; }
    bool isArray() const { return doc_ && kind() == Kind::Array; }
    bool isObject() const { return doc_ && kind() == Kind::Object; }

    /// Elements of an array, members of an object (a repeated key counted each time); else 0.
    std::size_t size() const;
    /// The text of a string; empty for anything else.
    std::string_view string() const;
    bool boolean() const { return isBoolean() && entry().truth; }
    /// A number converted to T from the kind it was read as, as Json's get<T>() converts it; 0 for
    /// anything else.
    template <class T>
    T number() const {
        switch (kind()) {
            case Kind::Unsigned:
                return static_cast<T>(entry().whole);
            case Kind::Integer:
                return static_cast<T>(entry().integer);
            case Kind::Float:
                return static_cast<T>(entry().real);
            default:
                return T{};
        }
    }
    /// The member `key` of an object, the last one given as parse() keeps it; no value when there
    /// is none or this is no object.
    Value member(std::string_view key) const;
    /// Element `i` of an array (found by walking to it); no value when there is none.
    Value operator[](std::size_t i) const;
    /// The elements of an array in order (none for anything else).
    Elements elements() const;
    /// The members of an object as parse() keeps them: ordered by key, a repeated key once, with
    /// its last value.
    std::vector<std::pair<std::string_view, Value>> members() const;

  private:
    friend class FlatDocument;
    friend class Elements;
    Value(const FlatDocument* doc, std::size_t index) : doc_(doc), index_(index) {}
    const Entry& entry() const { return doc_->entries_[index_]; }

    const FlatDocument* doc_ = nullptr;
    std::size_t index_ = 0;
};

class FlatDocument::Elements {
  public:
    class iterator {
      public:
        Value operator*() const { return Value(doc_, index_); }
        iterator& operator++() {
            index_ = doc_->entries_[index_].next;
            return *this;
        }
        bool operator!=(const iterator& other) const { return index_ != other.index_; }

      private:
        friend class Elements;
        iterator(const FlatDocument* doc, std::size_t index) : doc_(doc), index_(index) {}
        const FlatDocument* doc_;
        std::size_t index_;
    };
    iterator begin() const { return {doc_, first_}; }
    iterator end() const { return {doc_, last_}; }

  private:
    friend class Value;
    Elements(const FlatDocument* doc, std::size_t first, std::size_t last)
        : doc_(doc), first_(first), last_(last) {}
    const FlatDocument* doc_;
    std::size_t first_, last_;
};

inline FlatDocument::Value FlatDocument::root() const {
    return entries_.empty() ? Value() : Value(this, 0);
}

inline FlatDocument::Elements FlatDocument::Value::elements() const {
    if (!isArray()) return {nullptr, 0, 0};
    return {doc_, index_ + 1, entry().next};
}

/// Whether two documents are the same value down to the kind of every number and the sign of a
/// zero (Json's == takes 1, 1u and 1.0 for equal).
bool sameDocument(const Json& a, const Json& b);
/// The same for a flat document's value and a tree's.
bool sameDocument(FlatDocument::Value a, const Json& b);

/// A short name of a value's JSON kind for error texts ("a string", "an array", ...).
std::string_view kindName(const Json& value);

}  // namespace json
}  // namespace engine
