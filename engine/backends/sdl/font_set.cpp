/*
 * Chooses a font file per language through fontconfig, opens it with SDL_ttf and tells which face
 * can draw a text. Faces are passed around as indexes into faces_; load fills byLanguage_ and
 * fallback_ with them, so it has to succeed before faceOf or faceFor is of use. sized turns an
 * index into a font that is ready to render with.
 */
#include "engine/backends/sdl/font_set.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "engine/backends/sdl/utf8.h"
#include "engine/platform/log.h"

namespace engine::sdl {

namespace {

// Same order as languageCodes, in fontconfig's spelling: "ch" there is "zh-cn" here.
constexpr std::array<const char*, languageCount> fontconfigLangs{"zh-cn", "en", "es", "ja", "ko", "pt"};
constexpr const char* fallbackFamily = "WenQuanYi Micro Hei";
constexpr const char* fallbackPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Match {
    std::string path;
    int index = 0;
    bool coversLanguage = false;
    std::string family;
};

// Asks fontconfig for its best face for `pattern`; `lang` (may be null) is checked against the face.
Match bestFace(const char* pattern, const char* lang) {
    Match m;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return m;
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    if (found) {
        FcChar8* file = nullptr;
        // The string belongs to `found`, so it is copied into the Match before the pattern is
        // destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
            m.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
        FcChar8* family = nullptr;
        if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family)
            m.family = reinterpret_cast<const char*>(family);
        FcLangSet* langs = nullptr;
        // Only an exact match counts: a face that has Chinese for another territory but not zh-cn
        // gives a different result and leaves this false.
        if (lang && FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch && langs)
            m.coversLanguage = FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return m;
}

// Fontconfig is one global library: started by the first live FontSet, closed with the last one
// (so it frees its configuration). Main thread only, like FontSet.
int g_fontconfigUsers = 0;

bool isHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}
bool isKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}
bool isHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace

FontSet::~FontSet() {
    // Fonts are closed while SDL_ttf is still running; TTF_Quit comes after them.
    for (auto& f : faces_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();
    if (fontconfigStarted_ && --g_fontconfigUsers == 0) FcFini();
}

// Returns the index of a face already open for the same file and index, so languages that match
// the same font share one entry, and its current size too. -1 if it cannot be opened.
int FontSet::openFace(const std::string& path, int index) {
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].path == path && faces_[i].index == index) return static_cast<int>(i);
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 16, index);
    if (!font) {
        log::warn("font {} could not be opened: {}", path, TTF_GetError());
        return -1;
    }
    faces_.push_back(Face{path, index, font, 16});
    return static_cast<int>(faces_.size()) - 1;
}

bool FontSet::load() {
    // After a failed load faces_ is empty, so another call tries again; the two started flags keep
    // it from counting a library twice.
    if (loaded()) return true;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            log::error("the font library could not start: {}; text will not be drawn", TTF_GetError());
            return false;
        }
        ttfStarted_ = true;
    }
    if (!fontconfigStarted_) {
        if (FcInit()) {
            fontconfigStarted_ = true;
            ++g_fontconfigUsers;
        } else {
            log::warn("fontconfig could not start; looking for the fallback font by path");
        }
    }

    // The fallback first: every language and every uncovered text falls back to it.
    Match fb = bestFace(fallbackFamily, nullptr);
    // Fontconfig answers with the nearest font even when the family asked for is not installed, so
    // the name is checked. A stranger is dropped, then the known path is tried, and last whatever
    // face fontconfig offers for Chinese.
    if (fb.family.find("WenQuanYi") == std::string::npos) fb = Match{};
    if (fb.path.empty() && std::filesystem::exists(fallbackPath)) fb.path = fallbackPath;
    if (fb.path.empty()) fb = bestFace("sans-serif:lang=zh-cn", nullptr);
    fallback_ = fb.path.empty() ? -1 : openFace(fb.path, fb.index);
    if (fallback_ < 0) {
        log::error("no font found for the game's text (install fonts-wqy-microhei); text will not be drawn");
        faces_.clear();
        return false;
    }
    for (int lang = 0; lang < languageCount; ++lang) {
        const std::string pattern = std::string("sans-serif:lang=") + fontconfigLangs[lang];
        const Match m = bestFace(pattern.c_str(), fontconfigLangs[lang]);
        int face = -1;
        if (m.coversLanguage && !m.path.empty()) face = openFace(m.path, m.index);
        // fallback_ is a valid index by now, so every language gets one, which the log line below
        // relies on.
        byLanguage_[lang] = face >= 0 ? face : fallback_;
        log::info("font for {}: {}", languageCodes[lang],
                  faces_[static_cast<std::size_t>(byLanguage_[lang])].path);
    }
    return true;
}

int FontSet::faceOf(int language) const {
    if (language < 0 || language >= languageCount) language = 1;
    return byLanguage_[static_cast<std::size_t>(language)];
}

int FontSet::faceFor(std::string_view text, int language) {
    const int face = faceOf(language);
    // The fallback is returned without a glyph check, as there is no further face to turn to.
    return face == fallback_ || covers(face, text) ? face : fallback_;
}

// One Hangul or kana character decides at once, while Han has to wait for the end of the text
// because Japanese mixes it with kana: two Han characters followed by a kana give 3. Han alone
// gives 0 unless cjkLanguage is 3. The results index languageCodes.
int FontSet::guessLanguage(std::string_view text, int cjkLanguage) {
    bool han = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (isHangul(c)) return 4;
        if (isKana(c)) return 3;
        han = han || isHan(c);
    }
    if (han) return cjkLanguage == 3 ? 3 : 0;
    return 1;
}

TTF_Font* FontSet::sized(int face, int pixelSize) {
    if (face < 0 || face >= faceCount()) return nullptr;
    Face& f = faces_[static_cast<std::size_t>(face)];
    if (pixelSize < 1) pixelSize = 1;
    // The size is changed on the shared font itself, so a pointer obtained earlier for the same
    // face changes size with it. Asking for the current size again costs nothing.
    if (f.size != pixelSize) {
        if (TTF_SetFontSize(f.font, pixelSize) != 0) return nullptr;
        f.size = pixelSize;
    }
    return f.font;
}

// An empty text counts as covered, and `missing` is written only when the result is false because
// of a glyph.
bool FontSet::covers(int face, std::string_view text, char32_t* missing) {
    if (face < 0 || face >= faceCount()) return false;
    TTF_Font* font = faces_[static_cast<std::size_t>(face)].font;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        // Line breaks and tabs are passed over, so a text of several lines is not refused because
        // the font has no glyph for them.
        if (c == '\n' || c == '\r' || c == '\t') continue;
        if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
            if (missing) *missing = c;
            return false;
        }
    }
    return true;
}

}  // namespace engine::sdl
