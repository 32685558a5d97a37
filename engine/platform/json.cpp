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

std::optional<Json> parse(std::string_view text, std::string* error, int depthLimit) {
    if (nestingDepth(text, depthLimit) > depthLimit) {
        if (error) *error = fmt::format("nested deeper than {} levels; refused", depthLimit);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (error) {
            // nlohmann's texts start with "[json.exception.parse_error.101] "; the rest is the reason.
            std::string_view what = e.what();
            if (const auto close = what.find("] "); close != std::string_view::npos)
                what.remove_prefix(close + 2);
            *error = std::string(what);
        }
        return std::nullopt;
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
