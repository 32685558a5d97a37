// JSON reading: the depth cap counts real nesting only, errors come back as text, not throws, and
// the quick reader reads exactly as nlohmann's parser does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/platform/json.h"

namespace {

using namespace engine;

TEST(Json, DepthCapCountsNestingOutsideStrings) {
    // Depth is the deepest level reached, not a count of brackets. In the third row the outer
    // object is 1, its array 2, the object inside 3 and the innermost object 4. In the fourth the
    // brackets sit in strings, and the escaped quote does not end its string, so only the outer
    // array counts. The last row is two documents in a row, yet gets 3: measuring depth does not
    // judge whether the text is valid.
    const struct {
        std::string text;
        int depth;
    } cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [[1], {"b": {}}]})", 4},
        {R"(["[[[[", "\"[[{{"])", 1},
        {R"([[]][[[]]])", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(json::nestingDepth(c.text), c.depth) << c.text;

    std::string error;
    // The cap is inclusive: eight levels pass with a cap of 8, nine do not.
    EXPECT_TRUE(json::parse(std::string(8, '[') + std::string(8, ']'), &error, 8));
    EXPECT_FALSE(json::parse(std::string(9, '[') + std::string(9, ']'), &error, 8));
    EXPECT_EQ(error, "nested deeper than 8 levels; refused");
    EXPECT_FALSE(json::parse("{\"a\": }", &error));
    // Columns count from 1, so in this text the closing brace, met where a value should be, is
    // column 7.
    EXPECT_NE(error.find("line 1, column 7"), std::string::npos) << error;
}

// Awkward documents: the quick reader takes exactly what nlohmann's parser takes and builds the
// same value, and parse() refuses with nlohmann's reason.
TEST(Json, QuickReaderAgreesWithNlohmannOnAwkwardDocuments) {
    // The lengths are given because a string built from a plain literal would end at its first NUL
    // and the rows would lose the byte they are about.
    const std::string nul("[1]\0", 4);
    const std::string nulInside("[\"a\0b\"]", 7);
    const std::string nulFirst("\0[1]", 4);
    // Several rows come in pairs on either side of a limit. 128 levels are read and 129 refused,
    // an object counting as a level like an array: 127 brackets around one object make 128. 1e308
    // fits a double and 1e309 overflows, so it is refused, while 1e-400 merely underflows and is
    // accepted. A byte-order mark is skipped only when whole and at the very start, and a document
    // must still follow it. Raw control characters are refused inside strings, but 0x7F is not one
    // of those.
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {"", false},
        {"   ", false},
        {"\xEF\xBB\xBF{\"a\": 1}", true},
        {"\xEF\xBB\xBF", false},
        {"\xEF\xBB{}", false},
        {" \xEF\xBB\xBF{}", false},
        {"[1]\xEF\xBB\xBF", false},
        {nul, false},
        {nulInside, false},
        {nulFirst, false},
        {std::string(128, '[') + std::string(128, ']'), true},
        {std::string(129, '[') + std::string(129, ']'), false},
        {std::string(127, '[') + "{\"a\": 1}" + std::string(127, ']'), true},
        {std::string(128, '[') + "{}" + std::string(128, ']'), false},
        {std::string(200, '['), false},
        {"[1, 2", false},
        {"{\"a\": 1,}", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"{1: 2}", false},
        {"{\"a\": 1} x", false},
        {"[1] [2]", false},
        {"1 2", false},
        {"[1]  \r\n\t", true},
        {"[1]\f", false},
        {"[\v1]", false},
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"01", false},
        {"-", false},
        {"+1", false},
        {"1.", false},
        {".5", false},
        {"1e", false},
        {"1e+", false},
        {"1E-2", true},
        {"0.1e+002", true},
        {"1.5.3", false},
        {"18446744073709551615", true},
        {"18446744073709551616", true},
        {"-9223372036854775808", true},
        {"-9223372036854775809", true},
        {"123456789012345678901234567890", true},
        {"1e308", true},
        {"1e309", false},
        {"-1e400", false},
        {"1e-400", true},
        {"-1e-400", true},
        {"4.9e-324", true},
        {"0.1000000000000000055511151231257827", true},
        {"NaN", false},
        {"nan", false},
        {"Infinity", false},
        {"-Infinity", false},
        {"[1, NaN]", false},
        {"tru", false},
        {"true", true},
        {"truex", false},
        {"nul", false},
        {"null", true},
        {"False", false},
        {R"("\u00e9\u4e2d\ud83d\ude00")", true},
        {R"("\uD83D\uDE00")", true},
        {R"("\ud800")", false},
        {R"("\udc00")", false},
        {R"("\ud800\u0041")", false},
        {R"("\ud800x")", false},
        {R"("\ud800\ud800")", false},
        {R"("\u12")", false},
        {R"("\u12g4")", false},
        {R"("\u0000")", true},
        {R"("\x41")", false},
        {R"("\/\b\f\n\r\t\"\\")", true},
        {"\"tab\tinside\"", false},
        {"\"line\nbreak\"", false},
        {"\"\x7f\"", true},
        {"\"\xc3\xa9\"", true},
        {"\"\xc0\xaf\"", false},
        {"\"\xe0\x80\xaf\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"\"\xf4\x90\x80\x80\"", false},
        {"\"\xf0\x9f\x98\x80\"", true},
        {"\"\xc3\"", false},
        {"\"\xff\"", false},
        {"\"open", false},
        {"\"\\", false},
        {"\xc3\xa9", false},
        {R"({"a": 1, "a": [2], "b": {"a": 3}, "a": "last"})", true},
        {R"({"z": 1, "a": 2, "m": {"y": [], "b": {}}})", true},
        {R"({"": ""})", true},
        {"/* note */ 1", false},
        {"[1] // note", false},
    };
    // Every row goes through four readers: quickParse, referenceParse, FlatDocument and parse. The
    // reference is also held against the table, so a row that is wrong about nlohmann's parser
    // shows up by itself instead of as a disagreement between readers.
    for (const auto& c : cases) {
        const auto quick = json::quickParse(c.text);
        std::string referenceError;
        const auto reference = json::referenceParse(c.text, &referenceError);
        EXPECT_EQ(reference.has_value(), c.accepted) << c.text;
        // Fatal rather than expected, because both values are dereferenced further down.
        ASSERT_EQ(quick.has_value(), reference.has_value()) << c.text;
        json::FlatDocument flat;
        ASSERT_EQ(flat.read(c.text), c.accepted) << c.text;
        std::string error;
        const auto parsed = json::parse(c.text, &error);
        ASSERT_EQ(parsed.has_value(), c.accepted) << c.text;
        if (parsed) {
            EXPECT_TRUE(json::sameDocument(*quick, *reference)) << c.text;
            EXPECT_TRUE(json::sameDocument(*parsed, *reference)) << c.text;
            EXPECT_TRUE(json::sameDocument(flat.root(), *reference)) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
            // The whole text must match, so a row past the depth limit needs the same wording from
            // parse() and referenceParse() just as a syntax error does.
            EXPECT_EQ(error, referenceError) << c.text;
        }
    }
}

// The values themselves, kind by kind: numbers keep nlohmann's kinds (unsigned, signed, float), a
// whole number too big for 64 bits becomes a float, a duplicated key keeps its last value.
TEST(Json, QuickReaderBuildsNlohmannsValues) {
    const auto doc = json::quickParse(
        R"({"u": 7, "i": -7, "z": -0, "f": 7.0, "nz": -0.0, "big": 18446744073709551616, "tiny": -1e-400,)"
        R"( "s": "a\u00e9\ud83d\ude00", "k": 1, "k": [true, false, null], "e": {}, "a": []})");
    ASSERT_TRUE(doc);
    const Json& d = *doc;
    EXPECT_EQ(d["u"].type(), Json::value_t::number_unsigned);
    EXPECT_EQ(d["i"].type(), Json::value_t::number_integer);
    // The minus sign makes -0 a signed integer, which cannot keep the sign of zero; -0.0 is a
    // float and does keep it.
    EXPECT_EQ(d["z"].type(), Json::value_t::number_integer);
    EXPECT_EQ(d["f"].type(), Json::value_t::number_float);
    EXPECT_TRUE(std::signbit(d["nz"].get<double>()));
    EXPECT_EQ(d["big"].type(), Json::value_t::number_float);
    // This is 2 to the power 64, one more than the largest unsigned 64-bit value. A double holds
    // it exactly, so comparing for equality is sound.
    EXPECT_EQ(d["big"].get<double>(), 18446744073709551616.0);
    EXPECT_EQ(d["tiny"].get<double>(), 0.0);
    // The number underflows to negative zero. Since -0.0 == 0.0, the check above passes for either
    // sign and only signbit tells them apart.
    EXPECT_TRUE(std::signbit(d["tiny"].get<double>()));
    // The escaped surrogate pair D83D DE00 joins into the single code point U+1F600, which takes
    // four bytes in UTF-8; U+00E9 before it takes two.
    EXPECT_EQ(d["s"].get<std::string>(), "a\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(d["k"], Json::parse("[true, false, null]"));
    EXPECT_EQ(d["e"], Json::object());
    EXPECT_EQ(d["a"], Json::array());
    // Twelve members are written, but the two named "k" become one.
    EXPECT_EQ(d.size(), 11u);
    // sameDocument tells apart what == takes for equal.
    EXPECT_FALSE(json::sameDocument(Json(1u), Json(1)));
    EXPECT_FALSE(json::sameDocument(Json(1.0), Json(1)));
    EXPECT_FALSE(json::sameDocument(Json(0.0), Json(-0.0)));
    EXPECT_TRUE(json::sameDocument(*json::quickParse("[1, {\"a\": 2.5}]"), Json::parse("[1, {\"a\": 2.5}]")));
}

// A flat document answers as the tree parse() builds: the last of a repeated key, members in key
// order, numbers converted from the kind they were read as, nothing for what is not there.
TEST(Json, FlatDocumentAnswersAsTheTree) {
    json::FlatDocument doc;
    ASSERT_TRUE(
        doc.read(R"({"b": [1, -2, 2.5, "x", true, null, [], {}], "a": 1, "c": {"k": 1}, "a": {"z": 0},)"
                 R"( "big": 18446744073709551615, "s": "\u00e9"})"));
    const auto root = doc.root();
    // Six members as written: b, a, c, a, big, s. The walk over members() further down yields
    // five, because there the repeated "a" appears once.
    EXPECT_EQ(root.size(), 6u) << "a repeated key is counted each time it is given";
    EXPECT_TRUE(root.member("a").isObject()) << "the last value of a repeated key";
    EXPECT_FALSE(root.member("missing"));
    // A lookup that finds nothing gives a value that tests false, so lookups can be chained
    // without checking each step.
    EXPECT_FALSE(root.member("b").member("k")) << "an array has no members";
    const auto b = root.member("b");
    ASSERT_EQ(b.size(), 8u);
    std::vector<json::FlatDocument::Kind> kinds;
    for (const auto e : b.elements()) kinds.push_back(e.kind());
    using K = json::FlatDocument::Kind;
    // Kinds follow how a number is written: 1 is Unsigned, -2 needs a sign and is Integer, and 2.5
    // is Float.
    EXPECT_EQ(kinds, (std::vector<K>{K::Unsigned, K::Integer, K::Float, K::String, K::Boolean, K::Null,
                                     K::Array, K::Object}));
    EXPECT_EQ(b[1].number<int>(), -2);
    EXPECT_EQ(b[2].number<int>(), 2) << "as get<int>() cuts 2.5";
    EXPECT_FLOAT_EQ(b[2].number<float>(), 2.5f);
    EXPECT_EQ(b[3].string(), "x");
    EXPECT_TRUE(b[4].boolean());
    // The last of the eight elements is b[7]; indexing one past it gives an empty value as a
    // missing member does.
    EXPECT_FALSE(b[8]);
    // The largest unsigned 64-bit value. Going through a double on the way would round it up to 2
    // to the power 64, so this also shows the integer was kept as one.
    EXPECT_EQ(root.member("big").number<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(root.member("s").string(), "\xc3\xa9");
    std::vector<std::string_view> keys;
    for (const auto& [key, value] : root.members()) keys.push_back(key);
    // Sorted by key, not in the order written, and a key that is the start of another comes first:
    // "b" before "big".
    EXPECT_EQ(keys, (std::vector<std::string_view>{"a", "b", "big", "c", "s"}));
    // The expected text has another member order and spells the accented letter out instead of
    // escaping it. Both disappear in reading, so the two still count as the same document.
    EXPECT_TRUE(
        json::sameDocument(root, *json::parse(R"({"a": {"z": 0}, "b": [1, -2, 2.5, "x", true, null, [], {}],)"
                                              R"( "c": {"k": 1}, "big": 18446744073709551615, "s": "é"})")));
    // Read again, it holds only the new text; refused, it holds nothing.
    ASSERT_TRUE(doc.read("[7]"));
    // The root is asked for again after each read; the values taken above belong to the previous
    // text.
    EXPECT_EQ(doc.root()[0].number<int>(), 7);
    EXPECT_FALSE(doc.read("[7"));
    // The refused read also drops the 7 from the read before it, so a caller cannot mistake old
    // contents for new.
    EXPECT_FALSE(doc.root());
}

// Every data file the game ships reads the same with every reader.
TEST(Json, QuickReaderReadsEveryShippedFileAsNlohmannDoes) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FENROOT_SOURCE_ASSETS)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Binary mode hands the readers the file's bytes unchanged, line ends included.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function called text.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto quick = json::quickParse(text);
        const auto reference = json::referenceParse(text);
        json::FlatDocument flat;
        // Agreement is what counts here: the three readers must accept or refuse a file together.
        ASSERT_EQ(quick.has_value(), reference.has_value()) << entry.path();
        ASSERT_EQ(flat.read(text), reference.has_value()) << entry.path();
        if (quick) {
            EXPECT_TRUE(json::sameDocument(*quick, *reference)) << entry.path();
            EXPECT_TRUE(json::sameDocument(flat.root(), *reference)) << entry.path();
        }
        ++files;
    }
    // Keeps the test from passing on a wrong or nearly empty folder, where the loop would have
    // little or nothing to compare.
    EXPECT_GT(files, 100u);
}

}  // namespace
