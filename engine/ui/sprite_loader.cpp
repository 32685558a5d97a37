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

struct Reader {
    std::string file;

    void bad(std::string_view field, std::string_view expected) const {
        log::warn("{}: {}: expected {}, the default is used", file, field, expected);
    }
    void number(const Json& o, const char* key, float& out, const std::string& at) const {
        if (!o.contains(key)) return;
        if (o[key].is_number())
            out = o[key].get<float>();
        else
            bad(at + key, "a number");
    }
    void integer(const Json& o, const char* key, int& out, const std::string& at) const {
        if (!o.contains(key)) return;
        if (o[key].is_number() && o[key].get<double>() >= 0 && o[key].get<double>() <= 16384)
            out = o[key].get<int>();
        else
            bad(at + key, "a size in pixels (0..16384)");
    }
    void color(const Json& o, const char* key, Color& out, const std::string& at) const {
        if (!o.contains(key)) return;
        std::optional<Color> c =
            o[key].is_string() ? Color::fromHex(o[key].get<std::string>()) : std::nullopt;
        if (c)
            out = *c;
        else
            bad(at + key, "a colour \"#RRGGBB[AA]\"");
    }
    void boolean(const Json& o, const char* key, bool& out, const std::string& at) const {
        if (!o.contains(key)) return;
        if (o[key].is_boolean())
            out = o[key].get<bool>();
        else
            bad(at + key, "true or false");
    }
    bool vec2(const Json& v, glm::vec2& out) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
        out = {v[0].get<float>(), v[1].get<float>()};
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
        if (o.contains("shadowOffset") && !vec2(o["shadowOffset"], s.shadowOffset))
            bad(at + "shadowOffset", "[x, y]");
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
        if (!o.contains("shapes")) return v;
        if (!o["shapes"].is_array()) {
            bad("vector.shapes", "an array");
            return v;
        }
        for (std::size_t i = 0; i < o["shapes"].size(); ++i) {
            const Json& j = o["shapes"][i];
            const std::string at = "vector.shapes[" + std::to_string(i) + "].";
            if (!j.is_object()) {
                bad(at.substr(0, at.size() - 1), "an object");
                continue;
            }
            VectorShape s;
            const std::string kind =
                j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "";
            color(j, "color", s.color, at);
            bool ok = true;
            if (kind == "Rect") {
                s.kind = VectorShape::Kind::Rect;
                ok = j.contains("rect") && j["rect"].is_array() && j["rect"].size() == 4;
                for (std::size_t k = 0; ok && k < 4; ++k) {
                    ok = j["rect"][k].is_number();
                    if (ok) s.rect[static_cast<int>(k)] = j["rect"][k].get<float>();
                }
                if (!ok) bad(at + "rect", "[x, y, width, height]");
            } else if (kind == "Disc") {
                s.kind = VectorShape::Kind::Disc;
                ok = j.contains("disc") && j["disc"].is_array() && j["disc"].size() == 3;
                for (std::size_t k = 0; ok && k < 3; ++k) {
                    ok = j["disc"][k].is_number();
                    if (ok) s.disc[static_cast<int>(k)] = j["disc"][k].get<float>();
                }
                if (!ok) bad(at + "disc", "[x, y, radius]");
            } else if (kind == "Polygon") {
                s.kind = VectorShape::Kind::Polygon;
                ok = j.contains("points") && j["points"].is_array() && j["points"].size() >= 3;
                for (std::size_t k = 0; ok && k < j["points"].size(); ++k) {
                    glm::vec2 p;
                    ok = vec2(j["points"][k], p);
                    s.points.push_back(p);
                }
                if (!ok) bad(at + "points", "three or more [x, y] points");
            } else {
                bad(at + "kind", "\"Rect\", \"Disc\" or \"Polygon\"");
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
    if (doc->contains("vector")) {
        sprite->source = read.vector((*doc)["vector"]);
    } else if (doc->contains("text")) {
        if (!doc->contains("width")) sprite->width = kTextPictureWidth;
        if (!doc->contains("height")) sprite->height = kTextPictureHeight;
        TextPictureSource t;
        if ((*doc)["text"].is_string())
            t.text = (*doc)["text"].get<std::string>();
        else
            read.bad("text", "a text");
        if (doc->contains("style"))
            read.style((*doc)["style"], t.style, sprite->width, sprite->height, "style.");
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
    if (!doc->is_object() || !doc->contains("pictures") || !(*doc)["pictures"].is_object()) {
        log::error("{}: expected {{\"style\": ..., \"pictures\": {{KEY: ...}}}}", name);
        return nullptr;
    }
    Reader read{name};
    SpriteCatalogue::Picture base;
    base.width = kTextPictureWidth;
    base.height = kTextPictureHeight;
    if (doc->contains("style")) read.style((*doc)["style"], base.style, base.width, base.height, "style.");
    auto catalogue = std::make_shared<SpriteCatalogue>();
    for (auto it = (*doc)["pictures"].begin(); it != (*doc)["pictures"].end(); ++it) {
        const std::string at = "pictures." + it.key();
        const Json& p = it.value();
        SpriteCatalogue::Picture picture = base;
        if (!p.is_object() || !p.contains("texts") || !p["texts"].is_array()) {
            read.bad(at, "{\"texts\": [six texts]}");
            continue;
        }
        for (const Json& t : p["texts"])
            picture.texts.push_back(t.is_string() ? t.get<std::string>() : std::string());
        if (picture.texts.size() != std::size(kPictureLanguages))
            log::warn("{}: {}.texts: expected {} texts, got {}", name, at, std::size(kPictureLanguages),
                      picture.texts.size());
        if (p.contains("style"))
            read.style(p["style"], picture.style, picture.width, picture.height, at + ".style.");
        catalogue->pictures.emplace_back(it.key(), std::move(picture));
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
