/*
 * Turns a resource path into a sprite description: a PNG's size and file, a vector picture, or a
 * text picture styled by its own file or by a catalogue. registerSpriteLoaders gives the store one
 * loader for sprites and one for catalogues. Reader pulls the fields out of the parsed JSON, where
 * a wrong field costs a warning, while an unreadable file makes the whole result null. The
 * catalogue route calls back into the store, so both loaders must be registered before such a
 * picture is asked for.
 */
#include "engine/ui/sprite_loader.h"

#include <array>
#include <cstdint>

#include "engine/assets/resources.h"
#include "engine/platform/files.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// The size of a text picture whose style gives none.
constexpr int kTextPictureWidth = 256;
constexpr int kTextPictureHeight = 64;

// ---- reading fields with a default and a warning that names the file and the field

// Descriptions are read into a flat document: a picture's fields are each looked up once, and its
// shapes' many points need no tree of values built and thrown away.
using Value = json::FlatDocument::Value;

// The field methods leave their output as it was when the field is absent, silently, or of the
// wrong kind, with a warning. The default is therefore whatever the caller stored beforehand,
// which is what lets a picture's style be read on top of a catalogue's.
struct Reader {
    std::string file;

    void bad(std::string_view field, std::string_view expected) const {
        log::warn("{}: {}: expected {}, the default is used", file, field, expected);
    }
    // `at` and `key` together name the field in a warning ("vector.shapes[2]." "color").
    void bad(std::string_view at, std::string_view key, std::string_view expected) const {
        log::warn("{}: {}{}: expected {}, the default is used", file, at, key, expected);
    }
    void number(Value o, std::string_view key, float& out, std::string_view at) const {
        const Value v = o.member(key);
        if (!v) return;
        if (v.isNumber())
            out = v.number<float>();
        else
            bad(at, key, "a number");
    }
    void integer(Value o, std::string_view key, int& out, std::string_view at) const {
        const Value v = o.member(key);
        if (!v) return;
        // The range is checked on the double, before the conversion to int, so a value such as
        // 1e12 is refused rather than overflowing. Both ends, 0 and 16384, are accepted.
        if (v.isNumber() && v.number<double>() >= 0 && v.number<double>() <= 16384)
            out = v.number<int>();
        else
            bad(at, key, "a size in pixels (0..16384)");
    }
    // A colour "#RRGGBB[AA]", or nothing.
    static std::optional<Color> colour(Value v) {
        return v.isString() ? Color::fromHex(v.string()) : std::nullopt;
    }
    void color(Value o, std::string_view key, Color& out, std::string_view at) const {
        const Value v = o.member(key);
        if (!v) return;
        if (const auto c = colour(v))
            out = *c;
        else
            bad(at, key, "a colour \"#RRGGBB[AA]\"");
    }
    void boolean(Value o, std::string_view key, bool& out, std::string_view at) const {
        const Value v = o.member(key);
        if (!v) return;
        if (v.isBoolean())
            out = v.boolean();
        else
            bad(at, key, "true or false");
    }
    // `N` numbers of the array `v` into `out`; false (and `out` as it was) when it is not an array
    // of exactly that many.
    template <int N, class Vec>
    static bool numbers(Value v, Vec& out) {
        if (!v.isArray() || v.size() != N) return false;
        // The numbers go into a copy first: [5, "x"] fails at its second element, and out must not
        // be left holding the 5.
        Vec read = out;
        int k = 0;
        for (const Value x : v.elements()) {
            if (!x.isNumber()) return false;
            read[k++] = x.number<float>();
        }
        out = read;
        return true;
    }
    static bool vec2(Value v, glm::vec2& out) { return numbers<2>(v, out); }

    void style(Value o, TextPictureStyle& s, int& width, int& height, const std::string& at) const {
        if (!o.isObject()) {
            bad(at.empty() ? "style" : at, "an object");
            return;
        }
        integer(o, "width", width, at);
        integer(o, "height", height, at);
        number(o, "fontSize", s.fontSize, at);
        color(o, "color", s.color, at);
        color(o, "outlineColor", s.outlineColor, at);
        number(o, "outlineWidth", s.outlineWidth, at);
        color(o, "shadowColor", s.shadowColor, at);
        if (const Value offset = o.member("shadowOffset"); offset && !vec2(offset, s.shadowOffset))
            bad(at, "shadowOffset", "[x, y]");
        boolean(o, "bold", s.bold, at);
        color(o, "background", s.background, at);
    }

    VectorSource vector(Value o) const {
        VectorSource v;
        if (!o.isObject()) {
            bad("vector", "an object");
            return v;
        }
        color(o, "background", v.background, "vector.");
        const Value shapes = o.member("shapes");
        if (!shapes) return v;
        if (!shapes.isArray()) {
            bad("vector.shapes", "an array");
            return v;
        }
        v.shapes.reserve(shapes.size());
        // "vector.shapes[2].": the field names of a shape's warnings, put together only for one.
        std::string at;
        // Every call rewrites the same string, so a returned reference holds its text only until
        // the next call.
        auto prefix = [&at](std::size_t i) -> const std::string& {
            at = "vector.shapes[" + std::to_string(i) + "].";
            return at;
        };
        std::size_t i = 0;
        for (const Value j : shapes.elements()) {
            shape(j, i++, prefix, v);
        }
        return v;
    }

    template <class Prefix>
    void shape(Value j, std::size_t i, Prefix& prefix, VectorSource& v) const {
        if (!j.isObject()) {
            const std::string& p = prefix(i);
            // The prefix ends in a dot meant for a field name; here the shape itself is at fault,
            // so "vector.shapes[2]." is cut to "vector.shapes[2]".
            bad(std::string_view(p).substr(0, p.size() - 1), "an object");
            return;
        }
        VectorShape s;
        const Value kindValue = j.member("kind");
        const std::string_view kind = kindValue.string();
        if (const Value c = j.member("color")) {
            if (const auto parsed = colour(c))
                s.color = *parsed;
            else
                bad(prefix(i), "color", "a colour \"#RRGGBB[AA]\"");
        }
        bool ok = true;
        if (kind == "Rect") {
            s.kind = VectorShape::Kind::Rect;
            ok = numbers<4>(j.member("rect"), s.rect);
            if (!ok) bad(prefix(i), "rect", "[x, y, width, height]");
        } else if (kind == "Disc") {
            s.kind = VectorShape::Kind::Disc;
            ok = numbers<3>(j.member("disc"), s.disc);
            if (!ok) bad(prefix(i), "disc", "[x, y, radius]");
        } else if (kind == "Polygon") {
            s.kind = VectorShape::Kind::Polygon;
            const Value points = j.member("points");
            ok = points.isArray() && points.size() >= 3;
            if (ok) {
                s.points.reserve(points.size());
                for (const Value point : points.elements()) {
                    glm::vec2 p;
                    ok = vec2(point, p);
                    // One unreadable point gives up the whole polygon, since joining the remaining
                    // ones would draw a different outline.
                    if (!ok) break;
                    s.points.push_back(p);
                }
            }
            if (!ok) bad(prefix(i), "points", "three or more [x, y] points");
        } else {
            bad(prefix(i), "kind", "\"Rect\", \"Disc\" or \"Polygon\"");
            ok = false;
        }
        // A shape without complete geometry is left out; the others keep their drawing order.
        if (ok) v.shapes.push_back(std::move(s));
    }
};

// Reads `file` into `doc`; false (logged) when it cannot be read or is no JSON.
bool readDocument(const std::filesystem::path& file, const std::string& name, json::FlatDocument& doc) {
    std::string error;
    auto text = files::readFile(file, &error);
    if (!text) {
        log::error("{}: cannot be read ({})", name, error);
        return false;
    }
    if (doc.read(*text)) return true;
    json::parse(*text, &error);  // it refuses what the flat reader refuses, and says why
    log::error("{}: not valid JSON ({})", name, error);
    return false;
}

std::string lastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// Width and height from a PNG's header; false when the file is no PNG.
bool pngSize(const std::string& bytes, int& width, int& height) {
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG starts with 8 signature bytes, then the first chunk's length, type, width and height
    // at 4 bytes each: 8 + 16 = 24. Checking this once keeps the fixed offsets 12, 16 and 20 below
    // inside the buffer.
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != signature[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    // PNG stores integers with the high byte first: the bytes 0, 0, 1, 0 become 1 * 256 + 0 = 256.
    // The cast to unsigned char keeps a byte above 127 from being sign-extended into the higher
    // bits.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // Sides of 1 to 65536 pass. The outputs are written only after this test, so a refused file
    // leaves them alone.
    if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::shared_ptr<const Sprite> loadPng(const std::filesystem::path& file, std::string_view path) {
    std::string error;
    const std::string name = std::string(path) + ".png";
    auto bytes = files::readFile(file, &error);
    if (!bytes) {
        log::error("{}: cannot be read ({})", name, error);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    if (!pngSize(*bytes, sprite->width, sprite->height)) {
        log::error("{}: not a PNG picture", name);
        return nullptr;
    }
    sprite->name = lastSegment(path);
    // The bytes read above are dropped and only the path is kept, so the file must still be there
    // when the renderer decodes it.
    sprite->source = PngSource{file.string()};
    return sprite;
}

std::shared_ptr<const Sprite> loadDescription(const LoadRequest& r, const std::filesystem::path& file) {
    const std::string name = std::string(r.path) + ".sprite.json";
    json::FlatDocument doc;
    if (!readDocument(file, name, doc)) return nullptr;
    const Value root = doc.root();
    if (!root.isObject()) {
        log::error("{}: expected an object", name);
        return nullptr;
    }
    Reader read{name};
    auto sprite = std::make_shared<Sprite>();
    sprite->name = lastSegment(r.path);
    read.integer(root, "width", sprite->width, "");
    read.integer(root, "height", sprite->height, "");
    // When both are present "vector" wins, and "text" and "style" are not read.
    if (const Value vector = root.member("vector")) {
        sprite->source = read.vector(vector);
    } else if (const Value text = root.member("text")) {
        // The style is read last, so its size overrides the one at the root: with no width at the
        // root and 300 in the style, the width goes 0, 256, 300.
        if (!root.member("width")) sprite->width = kTextPictureWidth;
        if (!root.member("height")) sprite->height = kTextPictureHeight;
        TextPictureSource t;
        if (text.isString())
            t.text = std::string(text.string());
        else
            read.bad("text", "a text");
        if (const Value style = root.member("style"))
            read.style(style, t.style, sprite->width, sprite->height, "style.");
        sprite->source = std::move(t);
    } else {
        log::error("{}: a sprite description needs \"vector\" or \"text\"", name);
        return nullptr;
    }
    return sprite;
}

// The common style is read once into base; each picture starts as a copy of it and then applies
// its own style. With width 400 in the common style and only fontSize 30 in the picture's, the
// picture is 400 wide with font size 30.
std::shared_ptr<const SpriteCatalogue> loadCatalogue(const LoadRequest& r) {
    const std::string name = r.displayName();
    json::FlatDocument doc;
    if (!readDocument(r.file, name, doc)) return nullptr;
    const Value pictures = doc.root().member("pictures");
    if (!pictures.isObject()) {
        log::error("{}: expected {{\"style\": ..., \"pictures\": {{KEY: ...}}}}", name);
        return nullptr;
    }
    Reader read{name};
    SpriteCatalogue::Picture base;
    base.width = kTextPictureWidth;
    base.height = kTextPictureHeight;
    if (const Value style = doc.root().member("style"))
        read.style(style, base.style, base.width, base.height, "style.");
    auto catalogue = std::make_shared<SpriteCatalogue>();
    for (const auto& [key, p] : pictures.members()) {
        const std::string at = "pictures." + std::string(key);
        SpriteCatalogue::Picture picture = base;
        const Value texts = p.member("texts");
        if (!texts.isArray()) {
            read.bad(at, "{\"texts\": [six texts]}");
            continue;
        }
        // A text's place in the array is its language: loadFromCatalogue picks it by the index
        // from kPictureLanguages, so the order must match that table.
        for (const Value t : texts.elements()) picture.texts.emplace_back(t.string());
        if (picture.texts.size() != std::size(kPictureLanguages))
            log::warn("{}: {}.texts: expected {} texts, got {}", name, at, std::size(kPictureLanguages),
                      picture.texts.size());
        if (const Value style = p.member("style"))
            read.style(style, picture.style, picture.width, picture.height, at + ".style.");
        catalogue->pictures.emplace_back(std::string(key), std::move(picture));
    }
    return catalogue;
}

/// ".../mainPanel/en/en_fight": the catalogue ".../mainPanel/catalogue", key "fight", language 1.
std::shared_ptr<const Sprite> loadFromCatalogue(const LoadRequest& r) {
    const std::string_view path = r.path;
    const auto last = path.rfind('/');
    // A slash at 0 has to be refused here: last - 1 would wrap round to npos and the next search
    // would find the same slash again.
    if (last == std::string_view::npos || last == 0) return nullptr;
    const auto folder = path.rfind('/', last - 1);
    if (folder == std::string_view::npos) return nullptr;
    // For "mainPanel/en/en_fight", folder is 9 and last is 12, so the language is the 12 - 9 - 1 =
    // 2 characters from 10, "en", and the picture is "en_fight".
    const std::string_view language = path.substr(folder + 1, last - folder - 1);
    const std::string_view picture = path.substr(last + 1);
    int index = -1;
    for (int i = 0; i < static_cast<int>(std::size(kPictureLanguages)); ++i)
        if (language == kPictureLanguages[i]) index = i;
    // The name must repeat its folder's language, then an underscore and at least one more
    // character: "en_" has 3 characters, not more than 2 + 1, and is refused. The length test
    // comes first because picture[language.size()] relies on it.
    if (index < 0 || picture.size() <= language.size() + 1 ||
        picture.substr(0, language.size()) != language || picture[language.size()] != '_')
        return nullptr;
    const std::string cataloguePath = std::string(path.substr(0, folder)) + "/catalogue";
    auto catalogue = r.store.load<SpriteCatalogue>(cataloguePath);
    if (!catalogue) return nullptr;
    const auto* entry = catalogue->find(picture.substr(language.size() + 1));
    if (!entry) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(picture);
    sprite->width = entry->width;
    sprite->height = entry->height;
    const std::size_t i = static_cast<std::size_t>(index);
    // The catalogue may hold fewer texts than there are languages, which is only warned about at
    // loading; a language without one gets an empty text instead of a read past the end.
    sprite->source =
        TextPictureSource{i < entry->texts.size() ? entry->texts[i] : std::string(), entry->style};
    return sprite;
}

}  // namespace

// A linear search in which the first of two equal keys wins. The pointer leads into pictures, so
// it holds only while the catalogue lives and that list is unchanged; an unknown key gives null.
const SpriteCatalogue::Picture* SpriteCatalogue::find(std::string_view key) const {
    for (const auto& [k, p] : pictures)
        if (k == key) return &p;
    return nullptr;
}

void registerSpriteLoaders(Resources& store) {
    store.registerLoader<SpriteCatalogue>({".json"}, [](const LoadRequest& r) { return loadCatalogue(r); });
    // Registered with no extensions because the loader finds its own file: the PNG first, then the
    // description, then the catalogue. The first file found decides, so a broken PNG gives null
    // even when a description lies beside it.
    store.registerLoader<Sprite>({}, [](const LoadRequest& r) -> std::shared_ptr<const Sprite> {
        if (auto png = r.store.findFile(r.path, ".png")) return loadPng(*png, r.path);
        if (auto description = r.store.findFile(r.path, ".sprite.json"))
            return loadDescription(r, *description);
        return loadFromCatalogue(r);
    });
}

}  // namespace engine
