// The localised pictures on disk: every picture key of the language table has its six texts in the
// folder's catalogue, in the right scripts, and every leaderboard flag has a description.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/core/color.h"
#include "engine/platform/files.h"
#include "engine/platform/json.h"
#include "game/data/LanguageData.h"

namespace {

const std::filesystem::path kAssets = FENROOT_SOURCE_ASSETS;

engine::Json readJson(const std::filesystem::path& file) {
    std::string error;
    auto text = engine::files::readFile(file, &error);
    EXPECT_TRUE(text.has_value()) << file << ": " << error;
    auto doc = text ? engine::json::parse(*text, &error) : std::nullopt;
    EXPECT_TRUE(doc.has_value()) << file << ": " << error;
    return doc.value_or(engine::Json());
}

// Code points of a UTF-8 text (the catalogues are ours: valid UTF-8).
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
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
bool isHan(const std::string& s) { return has(s, 0x4E00, 0x9FFF); }
bool isKana(const std::string& s) { return has(s, 0x3040, 0x30FF); }
bool isHangul(const std::string& s) { return has(s, 0xAC00, 0xD7AF); }
bool isLatinOnly(const std::string& s) {
    for (char32_t c : codePoints(s))
        if (c > 0x24F && c != 0x2013) return false;  // Latin letters, punctuation and the en dash
    return true;
}

TEST(PictureCatalogues, EveryPictureKeyHasSixTextsInTheRightScripts) {
    const char* langs[] = {"ch", "en", "es", "ja", "ko", "pt"};
    std::map<std::string, std::set<std::string>> expectedByFolder;
    for (const auto& [key, row] : LanguageDataInfo::GetInstance()->getDataList()) {
        if (!row.uiroad[0].starts_with("texture/morelanguageUI/UI/")) continue;
        for (int i = 0; i < 6; ++i) {
            // texture/morelanguageUI/UI/<folder>/<lang>/<lang>_<key>
            const std::filesystem::path path = row.uiroad[i];
            const std::string folder = path.parent_path().parent_path().filename().string();
            EXPECT_EQ(path.parent_path().filename().string(), langs[i]) << row.uiroad[i];
            expectedByFolder[folder].insert(key);
        }
    }
    ASSERT_EQ(expectedByFolder.size(), 9u);

    std::size_t checked = 0;
    for (const auto& [folder, keys] : expectedByFolder) {
        const auto file = kAssets / "texture/morelanguageUI/UI" / folder / "catalogue.json";
        const engine::Json doc = readJson(file);
        ASSERT_TRUE(doc.contains("pictures")) << file;
        std::set<std::string> present;
        for (const auto& [key, picture] : doc["pictures"].items()) present.insert(key);
        EXPECT_EQ(present, keys) << folder << ": the catalogue holds exactly the table's keys";
        for (const std::string& key : keys) {
            const engine::Json& texts = doc["pictures"][key]["texts"];
            ASSERT_TRUE(texts.is_array() && texts.size() == 6) << folder << "/" << key;
            std::vector<std::string> t;
            for (const auto& v : texts) {
                ASSERT_TRUE(v.is_string() && !v.get<std::string>().empty()) << folder << "/" << key;
                t.push_back(v.get<std::string>());
            }
            ++checked;
            if (key == "logo") continue;  // the title is the same word everywhere
            EXPECT_TRUE(isHan(t[0])) << key << " ch: " << t[0];
            EXPECT_TRUE(isLatinOnly(t[1])) << key << " en: " << t[1];
            EXPECT_TRUE(isLatinOnly(t[2])) << key << " es: " << t[2];
            EXPECT_TRUE(isKana(t[3]) || isHan(t[3]) || t[3] == "OK") << key << " ja: " << t[3];
            EXPECT_TRUE(isHangul(t[4])) << key << " ko: " << t[4];
            EXPECT_TRUE(isLatinOnly(t[5])) << key << " pt: " << t[5];
        }
    }
    EXPECT_EQ(checked, 35u);
}

TEST(PictureCatalogues, EveryLeaderboardFlagHasAVectorDescription) {
    const char* flags[] = {"China",  "Argentina", "Australian", "Austria",    "Barbados", "Brazil",  "Bulgaria", "Canada",
                           "Chile",  "Columbia",  "Cuba",       "Czech",      "England",  "France",  "Hungary",  "Iceland",
                           "Italy",  "Jamaica",   "Mexico",     "NewZealand", "Nicaragua", "Norway", "Panama",   "Portugal",
                           "Russia", "Singapore", "Spain",      "Sweden",     "Switzerland", "USA"};
    for (const char* name : flags) {
        const auto file = kAssets / "Texture/moreLanguageUI/flag" / (std::string(name) + ".sprite.json");
        const engine::Json doc = readJson(file);
        EXPECT_GT(doc.value("width", 0), 0) << name;
        EXPECT_GT(doc.value("height", 0), 0) << name;
        ASSERT_TRUE(doc.contains("vector") && doc["vector"].contains("shapes")) << name;
        for (const auto& shape : doc["vector"]["shapes"]) {
            const std::string kind = shape.value("kind", "");
            EXPECT_TRUE(kind == "Rect" || kind == "Disc" || kind == "Polygon") << name << ": " << kind;
            EXPECT_TRUE(engine::Color::fromHex(shape.value("color", "")).has_value()) << name;
        }
    }
}

}  // namespace
