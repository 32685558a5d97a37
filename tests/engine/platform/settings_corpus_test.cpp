// Damaged settings files, one case a row: a document that is not a settings object is refused whole
// (defaults, one warning that says what is really wrong, the file kept aside byte for byte); a
// settings object with odd values keeps every good key and warns once per odd key, naming it and the
// value used instead.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "../assets/asset_fixture.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace {

using namespace engine;
using fenroot::test::TempDir;

// Takes the length because many rows contain NUL bytes, at which a string made from the pointer
// alone would end. The length must stay within the literal, its closing NUL included.
std::string bytes(const char* text, std::size_t n) {
    return std::string(text, n);
}

// The seed is fixed, so every run tests the same bytes. The size must be at least 1, because the
// first byte is overwritten.
std::string randomBinary(std::size_t n) {
    std::mt19937 rng(7);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xFF);
    out[0] = '\x89';  // as a picture starts: no JSON at all from the first byte
    return out;
}

TEST(SettingsCorpus, DocumentsThatAreNoSettingsObjectAreRefusedWholeForWhatIsWrong) {
    // The reason is the first thing wrong in reading order. A row with a stray x after four
    // brackets is a syntax error although a thousand more brackets follow, while 100000 brackets
    // alone are refused for depth before their missing ends matter. The two megabytes of binary
    // stay below the 4.0 MiB limit, so they are refused for their contents, not their size. In the
    // row with garbage after the end, the object takes 14 bytes, which puts the NUL in column 15.
    const struct {
        const char* what;
        std::string contents;
        const char* reason;  // in the warning
    } cases[] = {
        {"cut off", R"({"isMusic": 1,)", "unexpected end of input"},
        {"an array", "[1, 2]", "holds an array, not an object"},
        {"a text", R"("isMusic")", "holds a string, not an object"},
        {"a number", "42", "holds an integer, not an object"},
        {"null", "null", "holds null, not an object"},
        {"empty", "", "unexpected end of input"},
        {"only spaces", "  \n\t ", "unexpected end of input"},
        {"three bytes of binary", bytes("\x00\xff\xfe", 3), "a NUL byte inside the document"},
        {"a NUL and garbage after the end", bytes("{\"isMusic\": 1}\0garbage", 23),
         "line 1, column 15: a NUL byte after the end of the document"},
        {"a NUL alone after the end", bytes("{}\n\0", 4), "line 2, column 1: a NUL byte after the end"},
        {"a NUL inside", bytes("{\"isMusic\"\0: 1}", 15), "a NUL byte inside the document"},
        {"text after the end", R"({"isMusic": 1} x)", "syntax error"},
        {"two documents", "{}{}", "syntax error"},
        {"nested too deep", std::string(100000, '['), "nested deeper than 128 levels"},
        {"objects nested too deep", [] {
             // 200 objects are opened and none is closed, so the text is also cut off; the depth
             // limit is passed first and must be the reason given.
             std::string s;
             for (int i = 0; i < 200; ++i) s += "{\"a\":";
             return s;
         }(),
         "nested deeper than 128 levels"},
        {"deep, but broken first", "[[[[x" + std::string(1000, '['), "syntax error"},
        {"two megabytes of binary", randomBinary(2u << 20), "syntax error"},
        {"unterminated text", R"({"playerName": "abc)", "missing closing quote"},
        {"bad escape", R"({"a": "\x"})", "invalid string"},
        {"lone surrogate", R"({"a": "\ud800"})", "surrogate"},
        {"Latin-1 text", "{\"name\": \"caf\xe9\"}", "ill-formed UTF-8"},
        {"control character in text", "{\"a\": \"\x01\"}", "control character"},
        {"UTF-16 with its mark", bytes("\xff\xfe{\0}\0", 6), "syntax error"},
        {"gzip", bytes("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), "syntax error"},
        {"a comment", "// mine\n{}", "syntax error"},
        {"trailing comma", R"({"isMusic": 1,})", "syntax error"},
        {"single quotes", "{'isMusic': 1}", "syntax error"},
        {"NaN", R"({"isMusic": NaN})", "syntax error"},
        {"a broken literal", R"({"isMusic": tru})", "syntax error"},
        {"a number beyond double", R"({"isMusic": 1e400})", "number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("settings.json", c.contents);
        LogCapture log;
        Settings s;
        // A damaged file does not make opening fail: the store starts with defaults and reports
        // the damage through the log.
        ASSERT_TRUE(s.setDataDir(dir.path()));
        EXPECT_EQ(s.getInt("isMusic", 1), 1);
        EXPECT_EQ(log.count(LogLevel::Warning, "is damaged"), 1u);
        // On a mismatch the first logged line is printed, guarded for the case that nothing was
        // logged.
        EXPECT_EQ(log.count(LogLevel::Warning, c.reason), 1u) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_EQ(log.count(LogLevel::Warning, ""), 1u);
        EXPECT_EQ(dir.read("settings.json.damaged"), c.contents) << "kept aside byte for byte";
        // The damaged file has been moved out of the way, so this write creates a new
        // settings.json and must leave the kept copy as it is.
        s.setInt("isMusic", -2);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(dir.read("settings.json.damaged"), c.contents);
    }
}

TEST(SettingsCorpus, FilesThatAreNoDocumentAreRefusedForWhatTheyAre) {
    const struct {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the rows capture nothing.
        void (*make)(const std::filesystem::path&);
        const char* reason;
    } cases[] = {
        {"a 100 MB file",
         [](const std::filesystem::path& f) {
             // The temporary stream closes at the end of this statement, so the four bytes are in
             // the file before the next line stretches it to 100 MiB.
             std::ofstream(f) << "\x89PNG";
             std::filesystem::resize_file(f, 100u << 20);
         },
         "is 100.0 MiB, more than the 4.0 MiB allowed"},
        {"a FIFO", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0600); }, "is a pipe"},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, "is a folder"},
    };
    // These are refused for their size or kind, without their contents being judged. For the pipe
    // that matters doubly: nothing ever writes to it, so an ordinary blocking open for reading
    // would hang the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir.path() / "settings.json");
        LogCapture log;
        Settings s;
        ASSERT_TRUE(s.setDataDir(dir.path()));
        EXPECT_EQ(log.count(LogLevel::Warning, c.reason), 1u) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_EQ(log.count(LogLevel::Warning, "nested"), 0u);
        // symlink_status looks at the entry itself without opening it or following a link, which
        // suits a pipe and a folder as well as a file.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "settings.json.damaged")));
        s.setInt("isMusic", -2);
        EXPECT_TRUE(s.flush());
    }
}

TEST(SettingsCorpus, OddValuesWarnOncePerKeyNamingWhatWasUsedAndKeepTheOtherKeys) {
    TempDir dir;
    // The byte-order mark stands in its own ordinary literal because \x escapes are not
    // interpreted in a raw one; the compiler joins the two.
    dir.write("settings.json", "\xEF\xBB\xBF" R"({"isMusic": "on", "isSound": [1], "isShock": {}, "languageType": 1.5,
        "big": 4294967296, "low": -2147483649, "flag": true, "none": null, "thousand": 1e3,
        "maxWeight": 1250, "good": -2, "name": "玩家"})");
    LogCapture log;
    Settings s;
    ASSERT_TRUE(s.setDataDir(dir.path()));
    // Opening does not complain about odd values: a warning comes only when a key is read as a
    // type it does not hold.
    EXPECT_EQ(log.count(LogLevel::Warning, ""), 0u) << "a byte-order mark and odd values do not damage the file";
    // The limits are those of a 32-bit int: 4294967296 is 2 to the power 32, and -2147483649 is
    // one below the smallest value. "thousand" is refused although 1e3 is whole, because the
    // exponent makes it a float, which is also why the warning shows 1000.0. A warning names the
    // kind and then the value, hence "null null".
    const struct {
        const char* key;
        const char* warning;
    } ints[] = {
        {"isMusic", R"("isMusic" holds a string "on", not a whole number; using 1)"},
        {"isSound", R"("isSound" holds an array [1], not a whole number; using 1)"},
        {"isShock", R"("isShock" holds an object {}, not a whole number; using 1)"},
        {"languageType", R"("languageType" holds a number 1.5, not a whole number; using 1)"},
        {"big", R"("big" holds an integer 4294967296, outside the 32-bit range; using 1)"},
        {"low", R"("low" holds an integer -2147483649, outside the 32-bit range; using 1)"},
        {"flag", R"("flag" holds a boolean true, not a whole number; using 1)"},
        {"none", R"("none" holds null null, not a whole number; using 1)"},
        {"thousand", R"("thousand" holds a number 1000.0, not a whole number; using 1)"},
        {"name", R"("name" holds a string "玩家", not a whole number; using 1)"},
    };
    // The second round must return the same defaults without adding a warning.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : ints) EXPECT_EQ(s.getInt(c.key, 1), 1) << c.key;
    for (const auto& c : ints) EXPECT_EQ(log.count(LogLevel::Warning, c.warning), 1u) << c.warning;
    EXPECT_EQ(s.getString("maxWeight", "12"), "12");
    EXPECT_EQ(log.count(LogLevel::Warning, R"("maxWeight" holds an integer 1250, not a text; using "12")"), 1u);
    // Ten keys read twice as numbers and one read as a text make 21 reads but 11 warnings.
    EXPECT_EQ(log.count(LogLevel::Warning, ""), std::size(ints) + 1) << "one warning per odd key, not per read";
    EXPECT_EQ(s.getInt("good", 1), -2);
    // This key drew a warning when read as a number, yet is perfectly good as a text: what is odd
    // depends on the type asked for.
    EXPECT_EQ(s.getString("name"), "玩家");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.damaged"));
    // Odd values are kept in the file for whoever wrote them.
    s.setInt("new", 3);
    ASSERT_TRUE(s.flush());
    const auto written = json::parse(dir.read("settings.json"));
    ASSERT_TRUE(written);
    // The default handed to the reader was not written back over the stored value.
    EXPECT_EQ((*written)["isMusic"], "on");
    EXPECT_EQ((*written)["big"], 4294967296ll);
    EXPECT_EQ((*written)["new"], 3);
}

}  // namespace
