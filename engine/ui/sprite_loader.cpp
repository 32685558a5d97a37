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

// The member `key` of an object, or null (also when `o` is no object). Looked up by view: no key
// string is built.
const Json* member(const Json& o, std::string_view key) {
    if (!o.is_object()) return nullptr;
    const auto& members = o.get_ref<const Json::object_t&>();
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

struct Reader {
    std::string file;

    void bad(std::string_view field, std::string_view expected) const {
        log::warn("{}: {}: expected {}, the default is used", file, field, expected);
    }
    // `at` and `key` together name the field in a warning ("vector.shapes[2]." "color").
    void bad(std::string_view at, std::string_view key, std::string_view expected) const {
        log::warn("{}: {}{}: expected {}, the default is used", file, at, key, expected);
    }
    void number(const Json& o, std::string_view key, float& out, std::string_view at) const {
        const Json* v = member(o, key);
        if (!v) return;
        if (v->is_number())
            out = v->get<float>();
        else
            bad(at, key, "a number");
    }
    void integer(const Json& o, std::string_view key, int& out, std::string_view at) const {
        const Json* v = member(o, key);
        if (!v) return;
        if (v->is_number() && v->get<double>() >= 0 && v->get<double>() <= 16384)
            out = v->get<int>();
        else
            bad(at, key, "a size in pixels (0..16384)");
    }
    void color(const Json& o, std::string_view key, Color& out, std::string_view at) const {
        const Json* v = member(o, key);
        if (!v) return;
        std::optional<Color> c =
            v->is_string() ? Color::fromHex(v->get_ref<const std::string&>()) : std::nullopt;
        if (c)
            out = *c;
        else
            bad(at, key, "a colour \"#RRGGBB[AA]\"");
    }
    void boolean(const Json& o, std::string_view key, bool& out, std::string_view at) const {
        const Json* v = member(o, key);
        if (!v) return;
        if (v->is_boolean())
            out = v->get<bool>();
        else
            bad(at, key, "true or false");
    }
    static bool vec2(const Json& v, glm::vec2& out) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    // `n` numbers of the array `v` into `out`; false when it is not an array of exactly that many.
    template <int N, class Vec>
    static bool numbers(const Json* v, Vec& out) {
        if (!v || !v->is_array() || v->size() != N) return false;
        for (int k = 0; k < N; ++k) {
            const Json& x = (*v)[static_cast<std::size_t>(k)];
            if (!x.is_number()) return false;
            out[k] = x.get<float>();
        }
        return true;
    }

    void style(const Json& o, TextPictureStyle& s, int& width, int& height, const std::string& at) const {
        if (!o.is_object()) {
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
        if (const Json* offset = member(o, "shadowOffset"); offset && !vec2(*offset, s.shadowOffset))
            bad(at, "shadowOffset", "[x, y]");
        boolean(o, "bold", s.bold, at);
        color(o, "background", s.background, at);
    }

    VectorSource vector(const Json& o) const {
        VectorSource v;
        if (!o.is_object()) {
            bad("vector", "an object");
            return v;
        }
        color(o, "background", v.background, "vector.");
        const Json* shapes = member(o, "shapes");
        if (!shapes) return v;
        if (!shapes->is_array()) {
            bad("vector.shapes", "an array");
            return v;
        }
        const auto& list = shapes->get_ref<const Json::array_t&>();
        v.shapes.reserve(list.size());
        // "vector.shapes[2].": the field names of a shape's warnings, put together only for one.
        std::string at;
        auto prefix = [&at](std::size_t i) -> const std::string& {
            at = "vector.shapes[" + std::to_string(i) + "].";
            return at;
        };
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& j = list[i];
            if (!j.is_object()) {
                const std::string& p = prefix(i);
                bad(std::string_view(p).substr(0, p.size() - 1), "an object");
                continue;
            }
            VectorShape s;
            const Json* kindValue = member(j, "kind");
            const std::string_view kind = kindValue && kindValue->is_string()
                                              ? std::string_view(kindValue->get_ref<const std::string&>())
                                              : "";
            if (const Json* c = member(j, "color")) {
                std::optional<Color> colour =
                    c->is_string() ? Color::fromHex(c->get_ref<const std::string&>()) : std::nullopt;
                if (colour)
                    s.color = *colour;
                else
                    bad(prefix(i), "color", "a colour \"#RRGGBB[AA]\"");
            }
            bool ok = true;
            if (kind == "Rect") {
                s.kind = VectorShape::Kind::Rect;
                ok = numbers<4>(member(j, "rect"), s.rect);
                if (!ok) bad(prefix(i), "rect", "[x, y, width, height]");
            } else if (kind == "Disc") {
                s.kind = VectorShape::Kind::Disc;
                ok = numbers<3>(member(j, "disc"), s.disc);
                if (!ok) bad(prefix(i), "disc", "[x, y, radius]");
            } else if (kind == "Polygon") {
                s.kind = VectorShape::Kind::Polygon;
                const Json* points = member(j, "points");
                ok = points && points->is_array() && points->size() >= 3;
                if (ok) {
                    const auto& items = points->get_ref<const Json::array_t&>();
                    s.points.reserve(items.size());
                    for (std::size_t k = 0; ok && k < items.size(); ++k) {
                        glm::vec2 p;
                        ok = vec2(items[k], p);
                        s.points.push_back(p);
                    }
                }
                if (!ok) bad(prefix(i), "points", "three or more [x, y] points");
            } else {
                bad(prefix(i), "kind", "\"Rect\", \"Disc\" or \"Polygon\"");
                ok = false;
            }
            if (ok) v.shapes.push_back(std::move(s));
        }
        return v;
    }
};

std::optional<Json> readJson(const LoadRequest& r, const std::filesystem::path& file,
                             const std::string& name) {
    std::string error;
    auto text = files::readFile(file, &error);
    if (!text) {
        log::error("{}: cannot be read ({})", name, error);
        return std::nullopt;
    }
    auto doc = json::parse(*text, &error);
    if (!doc) log::error("{}: not valid JSON ({})", name, error);
    (void)r;
    return doc;
}

std::string lastSegment(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// Width and height from a PNG's header; false when the file is no PNG.
bool pngSize(const std::string& bytes, int& width, int& height) {
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != signature[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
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
    sprite->source = PngSource{file.string()};
    return sprite;
}

std::shared_ptr<const Sprite> loadDescription(const LoadRequest& r, const std::filesystem::path& file) {
    const std::string name = std::string(r.path) + ".sprite.json";
    auto doc = readJson(r, file, name);
    if (!doc) return nullptr;
    if (!doc->is_object()) {
        log::error("{}: expected an object", name);
        return nullptr;
    }
    Reader read{name};
    auto sprite = std::make_shared<Sprite>();
    sprite->name = lastSegment(r.path);
    read.integer(*doc, "width", sprite->width, "");
    read.integer(*doc, "height", sprite->height, "");
    if (const Json* vector = member(*doc, "vector")) {
        sprite->source = read.vector(*vector);
    } else if (const Json* text = member(*doc, "text")) {
        if (!member(*doc, "width")) sprite->width = kTextPictureWidth;
        if (!member(*doc, "height")) sprite->height = kTextPictureHeight;
        TextPictureSource t;
        if (text->is_string())
            t.text = text->get<std::string>();
        else
            read.bad("text", "a text");
        if (const Json* style = member(*doc, "style"))
            read.style(*style, t.style, sprite->width, sprite->height, "style.");
        sprite->source = std::move(t);
    } else {
        log::error("{}: a sprite description needs \"vector\" or \"text\"", name);
        return nullptr;
    }
    return sprite;
}

std::shared_ptr<const SpriteCatalogue> loadCatalogue(const LoadRequest& r) {
    const std::string name = r.displayName();
    auto doc = readJson(r, r.file, name);
    if (!doc) return nullptr;
    const Json* pictures = member(*doc, "pictures");
    if (!pictures || !pictures->is_object()) {
        log::error("{}: expected {{\"style\": ..., \"pictures\": {{KEY: ...}}}}", name);
        return nullptr;
    }
    Reader read{name};
    SpriteCatalogue::Picture base;
    base.width = kTextPictureWidth;
    base.height = kTextPictureHeight;
    if (const Json* style = member(*doc, "style"))
        read.style(*style, base.style, base.width, base.height, "style.");
    auto catalogue = std::make_shared<SpriteCatalogue>();
    for (const auto& [key, p] : pictures->get_ref<const Json::object_t&>()) {
        const std::string at = "pictures." + key;
        SpriteCatalogue::Picture picture = base;
        const Json* texts = member(p, "texts");
        if (!texts || !texts->is_array()) {
            read.bad(at, "{\"texts\": [six texts]}");
            continue;
        }
        for (const Json& t : *texts)
            picture.texts.push_back(t.is_string() ? t.get<std::string>() : std::string());
        if (picture.texts.size() != std::size(kPictureLanguages))
            log::warn("{}: {}.texts: expected {} texts, got {}", name, at, std::size(kPictureLanguages),
                      picture.texts.size());
        if (const Json* style = member(p, "style"))
            read.style(*style, picture.style, picture.width, picture.height, at + ".style.");
        catalogue->pictures.emplace_back(key, std::move(picture));
    }
    return catalogue;
}

/// ".../mainPanel/en/en_fight": the catalogue ".../mainPanel/catalogue", key "fight", language 1.
std::shared_ptr<const Sprite> loadFromCatalogue(const LoadRequest& r) {
    const std::string_view path = r.path;
    const auto last = path.rfind('/');
    if (last == std::string_view::npos || last == 0) return nullptr;
    const auto folder = path.rfind('/', last - 1);
    if (folder == std::string_view::npos) return nullptr;
    const std::string_view language = path.substr(folder + 1, last - folder - 1);
    const std::string_view picture = path.substr(last + 1);
    int index = -1;
    for (int i = 0; i < static_cast<int>(std::size(kPictureLanguages)); ++i)
        if (language == kPictureLanguages[i]) index = i;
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
    sprite->source =
        TextPictureSource{i < entry->texts.size() ? entry->texts[i] : std::string(), entry->style};
    return sprite;
}

}  // namespace

const SpriteCatalogue::Picture* SpriteCatalogue::find(std::string_view key) const {
    for (const auto& [k, p] : pictures)
        if (k == key) return &p;
    return nullptr;
}

void registerSpriteLoaders(Resources& store) {
    store.registerLoader<SpriteCatalogue>({".json"}, [](const LoadRequest& r) { return loadCatalogue(r); });
    store.registerLoader<Sprite>({}, [](const LoadRequest& r) -> std::shared_ptr<const Sprite> {
        if (auto png = r.store.findFile(r.path, ".png")) return loadPng(*png, r.path);
        if (auto description = r.store.findFile(r.path, ".sprite.json"))
            return loadDescription(r, *description);
        return loadFromCatalogue(r);
    });
}

}  // namespace engine
