#pragma once
// FontSet: the system fonts the game's text is drawn with, one face per UI language, found through
// fontconfig's language matching (so Japanese gets Japanese forms of kanji where the system has such
// a face), with WenQuanYi Micro Hei (Latin, Chinese, Japanese, Korean) as the fallback for every
// language and for any text the chosen face cannot show. It starts SDL_ttf for itself (the library
// counts its users). Main thread only.
#include <SDL_ttf.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

/// The game's languages in their fixed order (the stored "languageType" indexes it).
inline constexpr int languageCount = 6;
inline constexpr std::array<const char*, languageCount> languageCodes{"ch", "en", "es", "ja", "ko", "pt"};

class FontSet {
  public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    /// Looks the faces up and opens them. Logs what it chose; false (and one error line) when not even
    /// the fallback face can be opened, in which case text is not drawn.
    bool load();
    bool loaded() const { return !faces_.empty(); }

    /// The face for a language (0..5); out-of-range languages use English.
    int faceOf(int language) const;
    /// The face to draw `text` in: the language's face when it has every glyph, else the fallback.
    int faceFor(std::string_view text, int language);
    /// The language a text most likely is, by its script: Hangul is Korean, kana Japanese, other Han
    /// characters `cjkLanguage` (Chinese unless the game runs in Japanese), the rest English.
    static int guessLanguage(std::string_view text, int cjkLanguage);

    /// The face at a pixel size, ready to render with; nullptr if the face is broken.
    TTF_Font* sized(int face, int pixelSize);
    /// Whether `face` has a glyph for every character of `text`; the first missing one goes to `missing`.
    bool covers(int face, std::string_view text, char32_t* missing = nullptr);

    int faceCount() const { return static_cast<int>(faces_.size()); }
    const std::string& facePath(int face) const { return faces_[static_cast<std::size_t>(face)].path; }
    int fallbackFace() const { return fallback_; }

  private:
    struct Face {
        std::string path;
        int index = 0;
        TTF_Font* font = nullptr;
        int size = 0;
    };
    int openFace(const std::string& path, int index);

    std::vector<Face> faces_;
    std::array<int, languageCount> byLanguage_{};
    int fallback_ = 0;
    bool ttfStarted_ = false;
    bool fontconfigStarted_ = false;
};

}  // namespace engine::sdl
