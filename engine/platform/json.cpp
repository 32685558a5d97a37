#include "engine/platform/json.h"

#include <fmt/format.h>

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

std::optional<Json> parse(std::string_view text, std::string* error, int depthLimit) {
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
            return fail(fmt::format("{}: a NUL byte after the end of the document; refused", placeOf(text, nul)));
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
