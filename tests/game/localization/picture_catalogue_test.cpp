// The localised pictures and flags as the game loads them: every picture path of the language table
// yields a sprite named by its path with its language's text, in the right script, and every
// leaderboard flag yields a vector picture; nothing on the way is logged.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "engine/assets/resources.h"
#include "engine/platform/log.h"
#include "engine/ui/sprite.h"
#include "game/data/LanguageData.h"
#include "harness/game_fixture.h"

namespace {

class PictureAssetsTest : public fenroot::test::GameFixture {};

// Code points of a UTF-8 text (the catalogues are ours: valid UTF-8).
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}
bool has(const std::string& s, char32_t lo, char32_t hi) {
    for (char32_t c : codePoints(s))
        if (c >= lo && c <= hi) return true;
    return false;
}
bool latinOnly(const std::string& s) {
    for (char32_t c : codePoints(s))
        if (c > 0x24F && c != 0x2013) return false;  // Latin letters, punctuation and the en dash
    return true;
}
// Whether a text is written in the script of language i (catches a column put in the wrong place).
bool inScript(const std::string& s, int language) {
    const bool han = has(s, 0x4E00, 0x9FFF), kana = has(s, 0x3040, 0x30FF), hangul = has(s, 0xAC00, 0xD7AF);
    switch (language) {
        case 0:
            return han && !kana && !hangul;
        case 3:
            return (han || kana || s == "OK") && !hangul;
        case 4:
            return hangul;
        default:
            return latinOnly(s);
    }
}

TEST_F(PictureAssetsTest, EveryPicturePathYieldsItsTextInItsLanguage) {
    engine::LogCapture log;
    std::size_t pictures = 0;
    for (const auto& [key, row] : LanguageDataInfo::GetInstance()->getDataList()) {
        if (!row.uiroad[0].starts_with("texture/")) continue;
        ++pictures;
        for (int i = 0; i < 6; ++i) {
            const std::string& path = row.uiroad[static_cast<std::size_t>(i)];
            auto sprite = engine::resources().load<engine::Sprite>(path);
            ASSERT_NE(sprite, nullptr) << path;
            EXPECT_EQ(sprite->name, path.substr(path.rfind('/') + 1));
            EXPECT_GT(sprite->width, 0) << path;
            EXPECT_GT(sprite->height, 0) << path;
            const auto* text = std::get_if<engine::TextPictureSource>(&sprite->source);
            ASSERT_NE(text, nullptr) << path;
            ASSERT_FALSE(text->text.empty()) << path;
            if (key != "logo") {
                EXPECT_TRUE(inScript(text->text, i)) << path << ": " << text->text;
            }
        }
    }
    EXPECT_EQ(pictures, 35u);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(PictureAssetsTest, EveryLeaderboardFlagIsAVectorPicture) {
    const char* flags[] = {"China",    "Argentina",  "Australian", "Austria",  "Barbados",    "Brazil",
                           "Bulgaria", "Canada",     "Chile",      "Columbia", "Cuba",        "Czech",
                           "England",  "France",     "Hungary",    "Iceland",  "Italy",       "Jamaica",
                           "Mexico",   "NewZealand", "Nicaragua",  "Norway",   "Panama",      "Portugal",
                           "Russia",   "Singapore",  "Spain",      "Sweden",   "Switzerland", "USA"};
    engine::LogCapture log;
    for (const char* name : flags) {
        auto sprite =
            engine::resources().load<engine::Sprite>(std::string("Texture/moreLanguageUI/flag/") + name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(sprite->name, name);
        EXPECT_GT(sprite->width, 0);
        const auto* vector = std::get_if<engine::VectorSource>(&sprite->source);
        ASSERT_NE(vector, nullptr) << name;
        EXPECT_FALSE(vector->shapes.empty()) << name;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

}  // namespace
