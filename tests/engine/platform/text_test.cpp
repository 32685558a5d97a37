// Text helpers: the \uXXXX decoder against the regular expression it replaces, and whole-string
// integer reading.
#include <gtest/gtest.h>

#include <regex>

#include "engine/platform/text.h"

namespace {

using namespace engine;

// The reference: every match of \\[uU]([0-9a-fA-F]{4}), replaced by the UTF-16 unit it names, then
// the units written as UTF-8 (adjacent high + low surrogates as one character).
std::string regexReplacement(const std::string& s) {
    static const std::regex escape(R"(\\[uU]([0-9a-f]{4}))", std::regex::icase);
    std::string out;
    std::size_t copied = 0;
    long pendingHigh = -1;
    std::size_t pendingEnd = 0;
    auto flushHigh = [&] {
        if (pendingHigh >= 0) text::appendUtf8(out, static_cast<char32_t>(pendingHigh));
        pendingHigh = -1;
    };
    for (auto it = std::sregex_iterator(s.begin(), s.end(), escape); it != std::sregex_iterator(); ++it) {
        const auto pos = static_cast<std::size_t>(it->position(0));
        const long unit = std::stol((*it)[1].str(), nullptr, 16);
        if (pendingHigh >= 0 && (pos != pendingEnd || unit < 0xDC00 || unit > 0xDFFF)) flushHigh();
        out.append(s, copied, pos - copied);
        copied = pos + 6;
        if (pendingHigh >= 0) {
            text::appendUtf8(
                out, static_cast<char32_t>(0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00)));
            pendingHigh = -1;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh = unit;
            pendingEnd = copied;
        } else {
            text::appendUtf8(out, static_cast<char32_t>(unit));
        }
    }
    flushHigh();
    out.append(s, copied);
    return out;
}

TEST(Text, DecodesEscapesExactlyAsTheRegularExpression) {
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {
        {R"({"playerName":"\u73a9\u5bb6"})", R"({"playerName":"玩家"})"},
        {R"(\U00E9\u00e9\u00E9)", "ééé"},
        {R"(\u0041\u004)", R"(A\u004)"},  // a short escape stays
        {R"(\u12G4 \u 1234 \x1234)", R"(\u12G4 \u 1234 \x1234)"},
        {R"(\\u0041)", R"(\A)"},  // the regex does not know JSON's escaped backslash
        {R"(\u\u0041)", R"(\uA)"},
        {R"(\\\u0042\)", R"(\\B\)"},
        {R"(\ud83d\ude00!)", "😀!"},                         // a surrogate pair is one character
        {R"(\ud83d \ude00)", "\xEF\xBF\xBD \xEF\xBF\xBD"},  // lone surrogates
        {R"(\ud83d\u0041)",
         "\xEF\xBF\xBD"
         "A"},
        {R"(\ud83d\ud83d\ude00)", "\xEF\xBF\xBD😀"},
        {std::string(R"(\u0000x)"), std::string("\0x", 2)},
        {"ça va \\u00fc", "ça va ü"},
        {"", ""},
        {"\\", "\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(regexReplacement(c.in), c.expected);  // the table is the regex's own answer
        EXPECT_EQ(text::decodeUnicodeEscapes(c.in), c.expected);
    }
}

TEST(Text, DecodesALongTextInOnePass) {
    // Far longer than std::regex can walk without exhausting the stack.
    std::string in, expected;
    for (int i = 0; i < 200000; ++i) {
        in += "\\u4f60x";
        expected += "你x";
    }
    EXPECT_EQ(text::decodeUnicodeEscapes(in), expected);
}

TEST(Text, ParsesWholeIntegersOnly) {
    const struct {
        const char* in;
        std::optional<int> expected;
    } cases[] = {
        {"0", 0},
        {"-2", -2},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12kg", std::nullopt},
        {" 12", std::nullopt},
        {"+5", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(text::parseInt(c.in), c.expected) << c.in;
}

}  // namespace
