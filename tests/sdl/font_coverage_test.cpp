// The fonts the game finds can show every character it has to: each picture text of the localised
// catalogues and each row of the language table in its own language's face, and the leaderboard's
// names. A translation that gains a character no installed face has fails here, not on a player's
// screen as an empty box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/backends/sdl/font_set.h"
#include "game/data/LanguageData.h"
#include "game/data/RankData.h"

namespace engine::sdl {
namespace {

class FontCoverage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fonts.load()) << "no font found: the scripts install fonts-wqy-microhei";
    }

    // Checks that `text`, in `language`, is drawn by a face that has all of its characters.
    void expectShown(const std::string& text, int language, const std::string& where) {
        const int face = fonts.faceFor(text, language);
        char32_t missing = 0;
        EXPECT_TRUE(fonts.covers(face, text, &missing))
            << where << ": U+" << std::hex << static_cast<unsigned>(missing) << " of \"" << text << "\" ("
            << languageCodes[static_cast<std::size_t>(language)] << ") is in no face; "
            << fonts.facePath(face);
        ++checked;
    }

    FontSet fonts;
    int checked = 0;
};

TEST_F(FontCoverage, EveryCatalogueTextAndTranslationHasItsGlyphs) {
    const std::filesystem::path root =
        std::filesystem::path(FENROOT_SOURCE_ASSETS) / "texture/morelanguageUI/UI";
    int catalogues = 0;
    for (const auto& dir : std::filesystem::directory_iterator(root)) {
        const auto file = dir.path() / "catalogue.json";
        if (!std::filesystem::exists(file)) continue;
        ++catalogues;
        std::ifstream in(file);
        const auto json = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << file;
        const nlohmann::json pictures = json.value("pictures", nlohmann::json::object());
        for (const auto& [key, picture] : pictures.items()) {
            const auto& texts = picture.at("texts");
            ASSERT_EQ(texts.size(), static_cast<std::size_t>(languageCount)) << file << " " << key;
            for (int lang = 0; lang < languageCount; ++lang)
                expectShown(texts[static_cast<std::size_t>(lang)].get<std::string>(), lang,
                            file.string() + " " + key);
        }
    }
    EXPECT_GT(catalogues, 0) << "no catalogue under " << root;

    for (const auto& [key, row] : LanguageDataInfo::GetInstance()->getDataList())
        for (int lang = 0; lang < languageCount && lang < static_cast<int>(row.uiroad.size()); ++lang)
            expectShown(row.uiroad[static_cast<std::size_t>(lang)], lang, "language table " + key);
    for (const auto& [id, row] : RankDataInfo::GetInstance()->getDataList())
        expectShown(row.name, FontSet::guessLanguage(row.name, 0), "leaderboard name " + std::to_string(id));
    EXPECT_GT(checked, 100);
}

TEST_F(FontCoverage, TextAFaceCannotShowFallsBackToOneThatCan) {
    // Latin faces have no Hangul: a Korean name in an English line still gets a face that shows it.
    const std::string mixed = "Lv 5 \xEC\xA0\x84\xED\x88\xAC";  // "Lv 5 전투"
    const int face = fonts.faceFor(mixed, 1);
    EXPECT_TRUE(fonts.covers(face, mixed));
    EXPECT_EQ(FontSet::guessLanguage(mixed, 0), 4);
    EXPECT_EQ(FontSet::guessLanguage("\xE8\xAE\xBE\xE5\xAE\x9A", 3),
              3);  // 设定 while the game is in Japanese
    EXPECT_EQ(FontSet::guessLanguage("Ajustes", 3), 1);
    // A character no installed face has is reported, so the coverage check above can fail.
    char32_t missing = 0;
    EXPECT_FALSE(
        fonts.covers(fonts.faceFor("a\xF0\x93\x80\x80", 1), "a\xF0\x93\x80\x80", &missing));  // U+13000
    EXPECT_EQ(missing, U'\U00013000');
}

}  // namespace
}  // namespace engine::sdl
