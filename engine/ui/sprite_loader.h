#pragma once
// The resource store's loaders for sprites. A sprite path without extension is looked up as
//   PATH.png            a picture file (its size read from the file's header);
//   PATH.sprite.json    a description: {"width", "height", "vector": {"background", "shapes"}} for a
//                       flat-shape picture (flags) or {"width", "height", "text", "style"} for a text
//                       picture (see sprite.h for the shapes and the style fields);
//   a folder catalogue  for ".../mainPanel/en/en_fight": ".../mainPanel/catalogue.json", picture
//                       "fight", language "en" (ch en es ja ko pt = index 0..5 of its "texts").
// A catalogue is {"style": {...}, "pictures": {KEY: {"texts": [six texts], "style": {...}}}}; a
// picture's style fields override the catalogue's, and "width"/"height" in a style size the picture
// (256x64 when nothing says). docs/assets.md describes the formats for the people who write them.
// Damaged files and bad values are logged with the file and field; a damaged file yields nothing,
// a bad field keeps its default.
#include <string>
#include <vector>

#include "engine/ui/sprite.h"

namespace engine {

class Resources;

/// A parsed picture catalogue (cached by the store like any asset).
struct SpriteCatalogue {
    struct Picture {
        std::vector<std::string> texts;  // by language index
        TextPictureStyle style;
        int width = 0, height = 0;
    };
    std::vector<std::pair<std::string, Picture>> pictures;
    const Picture* find(std::string_view key) const;
};

/// The language folders of localised pictures, by language index.
inline constexpr const char* kPictureLanguages[] = {"ch", "en", "es", "ja", "ko", "pt"};

/// Registers the Sprite and SpriteCatalogue loaders with a store. The store's constructor calls it.
void registerSpriteLoaders(Resources& store);

}  // namespace engine
