/*
 * Converts between a policy and its text; for a policy that parse produced, describe gives text
 * that parse reads back to the same kind and code, so "fail:007" comes out as "fail:7".
 */
#include "engine/native/ad_policy.h"

#include <charconv>

namespace engine {

bool AdPolicy::parse(std::string_view text, AdPolicy& out) {
    if (text == "interactive") {
        out = {Kind::Interactive, 0};
        return true;
    }
    if (text == "succeed") {
        out = {Kind::Succeed, 0};
        return true;
    }
    constexpr std::string_view fail = "fail:";
    if (text.substr(0, fail.size()) != fail) return false;
    const std::string_view number = text.substr(fail.size());
    int code = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
    // from_chars stops at the first non-digit, so "fail:12x" leaves end short of the text's end
    // and is refused.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || code < 0)
        return false;
    out = {Kind::Fail, code};
    return true;
}

std::string AdPolicy::describe() const {
    switch (kind) {
        case Kind::Interactive:
            return "interactive";
        case Kind::Succeed:
            return "succeed";
        case Kind::Fail:
            return "fail:" + std::to_string(code);
    }
    return {};
}

}  // namespace engine
