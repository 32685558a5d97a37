#pragma once
// JSON reading for everything the engine loads (templates, settings, descriptions): documents are
// nlohmann-json values, read by a quick reader of our own, with nlohmann's parser behind it for the
// texts it refuses (which then says what is wrong), behind a nesting-depth cap. A document nested deeper than
// the cap is refused as it is parsed, because building, copying or printing a very deep tree recurses once
// per level and can overflow the stack; no asset or settings file of ours comes anywhere near the cap.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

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

/// Whether two documents are the same value down to the kind of every number and the sign of a
/// zero (Json's == takes 1, 1u and 1.0 for equal).
bool sameDocument(const Json& a, const Json& b);

/// A short name of a value's JSON kind for error texts ("a string", "an array", ...).
std::string_view kindName(const Json& value);

}  // namespace json
}  // namespace engine
