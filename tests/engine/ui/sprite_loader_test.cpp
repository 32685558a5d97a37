/*
 * Checks how picture names turn into sprites, using a folder of small files written by the tests.
 * Every picture is asked for through the fixture's load(), by a name relative to the root folder.
 * A name can end at a PNG file, at a .sprite.json description or inside a panel's catalogue.json,
 * and the sprite's source variant tells which. The root must be set before the first load, and a
 * log capture must exist before the load whose warnings it counts. Awkward descriptions are
 * compared as one line of text plus the exact list of log lines.
 */
#include "engine/ui/sprite_loader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_fixture.h"
#include "engine/assets/resources.h"
#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

using engine::LogLevel;
using engine::Sprite;

namespace {

// The constructor writes the files and then points the engine at them. GoogleTest builds a new
// fixture object for each test, so the folder is not shared between tests.
class SpriteLoaderTest : public fenroot::test::EngineFixture {
  protected:
    SpriteLoaderTest() {
        dir.write("ui/btn.png", png(120, 48));
        // At 43 characters the text is longer than the 29 bytes png() makes, so it is the content
        // that gets it refused, not its length.
        dir.write("ui/broken.png", "not a picture at all, just text long enough");
        dir.write("flag/Chile.sprite.json",
                  R"({"width": 90, "height": 60, "vector": {"background": "#FFFFFF", "shapes": [
            {"kind": "Rect", "color": "#D52B1E", "rect": [0, 0.5, 1, 0.5]},
            {"kind": "Disc", "color": "#0039A6", "disc": [0.2, 0.25, 0.1]},
            {"kind": "Polygon", "color": "#FFFFFF", "points": [[0.1, 0.1], [0.2, 0.1], [0.15, 0.2]]},
            {"kind": "Star", "color": "#FFFFFF"} ]}})");
        // The position in texts picks the language: ch reads entry 0, en entry 1 and pt entry 5.
        // "short" has entry 0 alone, so its other languages are holes. The outline width is a word
        // where a number belongs, which must give a warning without costing the picture its other
        // style fields.
        dir.write("UI/mainPanel/catalogue.json", R"({
            "style": {"width": 300, "height": 100, "fontSize": 60, "color": "#FFFFFF", "bold": true},
            "pictures": {
              "fight": {"texts": ["战斗", "Fight", "Luchar", "戦う", "싸움", "Lutar"], "style": {"fontSize": 72, "outlineColor": "#000000", "outlineWidth": "thick"}},
              "short": {"texts": ["短"]} } })");
        eng().resources().setRoot(dir.path());
    }
    std::shared_ptr<const Sprite> load(const char* path) { return eng().resources().load<Sprite>(path); }

    // Builds only the start of a PNG, 29 bytes: the signature, then the header chunk without its
    // checksum, and no pixel data. That is enough here because the tests look at the size and the
    // file's path, not at pixels.
    static std::string png(unsigned w, unsigned h) {
        std::string b = "\x89PNG\r\n\x1a\n";
        // The length 4 is needed: built from the bare literal, the string would end at its first
        // zero byte. The value 13 is the size of the header's data, 8 bytes of width and height
        // plus the 5 below.
        b += std::string("\0\0\0\x0d", 4) + "IHDR";
        // Most significant byte first, as PNG stores its integers: 120 gives 00 00 00 78 and 48
        // gives 00 00 00 30 in hexadecimal.
        for (unsigned v : {w, h})
            for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
        // Eight bits a channel, colour with alpha, then zeros for compression, filter and
        // interlace; the explicit length keeps those zeros.
        b += std::string("\x08\x06\0\0\0", 5);
        return b;
    }

    fenroot::test::TempDir dir;
};

TEST_F(SpriteLoaderTest, PicturesComeFromPngFilesDescriptionsAndCatalogues) {
    engine::LogCapture logs;
    auto btn = load("ui/btn");
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->name, "btn");
    EXPECT_EQ(btn->width, 120);
    EXPECT_EQ(btn->height, 48);
    ASSERT_TRUE(std::holds_alternative<engine::PngSource>(btn->source));
    EXPECT_EQ(std::get<engine::PngSource>(btn->source).file, (dir.path() / "ui/btn.png").string());

    auto flag = load("flag/Chile");
    ASSERT_TRUE(flag);
    const auto& v = std::get<engine::VectorSource>(flag->source);
    EXPECT_EQ(flag->width, 90);
    ASSERT_EQ(v.shapes.size(), 3u) << "the unknown shape is left out";
    EXPECT_EQ(v.shapes[1].kind, engine::VectorShape::Kind::Disc);
    EXPECT_FLOAT_EQ(v.shapes[1].disc.z, 0.1f);
    EXPECT_EQ(v.shapes[2].points.size(), 3u);
    EXPECT_EQ(logs.count(LogLevel::Warning, "flag/Chile.sprite.json: vector.shapes[3].kind"), 1u);

    // The last path segment repeats the language folder as a prefix, and the rest is the catalogue
    // key: en/en_fight looks up "fight" in English. The size 72 is the picture's own, while 60
    // falls through from the catalogue's style.
    const struct {
        const char* path;
        const char* text;
        float fontSize;
    } pictures[] = {
        {"UI/mainPanel/en/en_fight", "Fight", 72}, {"UI/mainPanel/ch/ch_fight", "战斗", 72},
        {"UI/mainPanel/pt/pt_fight", "Lutar", 72}, {"UI/mainPanel/ch/ch_short", "短", 60},
        {"UI/mainPanel/en/en_short", "", 60},  // a hole in the catalogue: an empty picture, not a crash
    };
    for (const auto& p : pictures) {
        auto s = load(p.path);
        ASSERT_TRUE(s) << p.path;
        const auto& t = std::get<engine::TextPictureSource>(s->source);
        EXPECT_EQ(t.text, p.text) << p.path;
        EXPECT_FLOAT_EQ(t.style.fontSize, p.fontSize) << p.path;
        EXPECT_TRUE(t.style.bold) << "the catalogue's style applies under the picture's own";
        EXPECT_EQ(s->width, 300);
    }
    EXPECT_EQ(
        std::get<engine::TextPictureSource>(load("UI/mainPanel/en/en_fight")->source).style.outlineColor,
        engine::Color::black());
    EXPECT_EQ(logs.count(LogLevel::Warning, "pictures.fight.style.outlineWidth"), 1u)
        << "named, once: the catalogue is cached";
    EXPECT_EQ(logs.count(LogLevel::Warning, "pictures.short.texts: expected 6 texts, got 1"), 1u);
}

TEST_F(SpriteLoaderTest, MissingOrBrokenPicturesYieldNothing) {
    engine::LogCapture logs;
    // Each name misses in its own way: no such file, no such key, an unknown language, a folder
    // and prefix that disagree (en against es), a panel without a catalogue, and last a file that
    // is there but damaged.
    for (const char* path : {"ui/nothing", "UI/mainPanel/en/en_nothing", "UI/mainPanel/xx/xx_fight",
                             "UI/mainPanel/en/es_fight", "UI/otherPanel/en/en_fight", "ui/broken"})
        EXPECT_FALSE(load(path)) << path;
    EXPECT_EQ(logs.count(LogLevel::Error, "ui/broken.png: not a PNG picture"), 1u);
    EXPECT_EQ(logs.count(LogLevel::Error, ""), 1u) << "only the damaged file is an error";
}

// What a picture loaded from a description holds, in one line: its size and every field of its
// source, so a table can say all of it.
std::string describe(const Sprite* s) {
    // A refused description gets a word of its own, so the table can expect it like any other
    // result.
    if (!s) return "nothing";
    // The g format keeps six significant digits and drops trailing zeros, so #102030 reads
    // 0.0627451 0.12549 0.188235 1: 16, 32 and 48 over 255, with full alpha.
    auto colour = [](const engine::Color& c) {
        return fmt::format("({:g} {:g} {:g} {:g})", c.r, c.g, c.b, c.a);
    };
    std::string out = fmt::format("{}x{}", s->width, s->height);
    if (const auto* v = std::get_if<engine::VectorSource>(&s->source)) {
        out += " vector bg" + colour(v->background);
        for (const auto& shape : v->shapes) {
            out += fmt::format(" | {} {}", static_cast<int>(shape.kind), colour(shape.color));
            if (shape.kind == engine::VectorShape::Kind::Rect)
                out += fmt::format(" {:g} {:g} {:g} {:g}", shape.rect.x, shape.rect.y, shape.rect.z,
                                   shape.rect.w);
            if (shape.kind == engine::VectorShape::Kind::Disc)
                out += fmt::format(" {:g} {:g} {:g}", shape.disc.x, shape.disc.y, shape.disc.z);
            for (const auto& p : shape.points) out += fmt::format(" {:g},{:g}", p.x, p.y);
        }
    } else if (const auto* t = std::get_if<engine::TextPictureSource>(&s->source)) {
        const auto& st = t->style;
        out += fmt::format(" text \"{}\" size {:g} {} outline {} {:g} shadow {} {:g},{:g} bold {} bg {}",
                           t->text, st.fontSize, colour(st.color), colour(st.outlineColor), st.outlineWidth,
                           colour(st.shadowColor), st.shadowOffset.x, st.shadowOffset.y, st.bold,
                           colour(st.background));
    }
    return out;
}

// Every field of a description read with its default and a warning naming it, a damaged or empty
// one refused: the whole answer for awkward descriptions.
TEST_F(SpriteLoaderTest, DescriptionsReadEveryFieldOrWarnAndKeepTheDefault) {
    // Limits to keep in mind when rows change: 20000 lies above 16384 and falls back to the
    // default, 16384 itself is accepted, 12.7 is cut to 12, and of two equal keys the later one
    // counts. The default size is 0x0 for a vector and 256x64 for a text. A shape whose kind or
    // geometry is bad is dropped whole, while one with only a bad colour stays and turns white.
    const struct {
        const char* json;
        const char* sprite;
        // In the order the reader takes the fields, not their order in the JSON: the row that
        // gives style.height last expects its warning before the one for fontSize. W marks a
        // warning, E an error.
        std::vector<std::string> logs;
    } cases[] = {
        {R"({"width": 8, "height": 4, "vector": {"background": "#102030", "shapes": [
             {"kind": "Rect", "color": "#FF0000", "rect": [0, 0.5, 1, 2]},
             {"kind": "Disc", "color": "#00FF0080", "disc": [0.5, 0.5, 0.25]},
             {"kind": "Polygon", "points": [[0, 0], [1, 0], [0.5, 1]]}]}})",
         "8x4 vector bg(0.0627451 0.12549 0.188235 1) | 0 (1 0 0 1) 0 0.5 1 2 | 1 (0 1 0 0.501961) 0.5 0.5 "
         "0.25 | 2 (1 1 1 1) 0,0 "
         "1,0 0.5,1",
         {}},
        {R"({"width": "wide", "height": 20000, "vector": {}})",
         "0x0 vector bg(0 0 0 0)",
         {"W d.sprite.json: width: expected a size in pixels (0..16384), the default is used",
          "W d.sprite.json: height: expected a size in pixels (0..16384), the default is used"}},
        {R"({"width": -1, "height": 12.7, "vector": {"shapes": []}})",
         "0x12 vector bg(0 0 0 0)",
         {"W d.sprite.json: width: expected a size in pixels (0..16384), the default is used"}},
        {R"({"width": 10, "width": 16384, "vector": {"background": 5}})",
         "16384x0 vector bg(0 0 0 0)",
         {"W d.sprite.json: vector.background: expected a colour \"#RRGGBB[AA]\", the default is used"}},
        {R"({"vector": {"shapes": {"kind": "Rect"}}})",
         "0x0 vector bg(0 0 0 0)",
         {"W d.sprite.json: vector.shapes: expected an array, the default is used"}},
        {R"({"vector": [1]})",
         "0x0 vector bg(0 0 0 0)",
         {"W d.sprite.json: vector: expected an object, the default is used"}},
        {R"({"vector": {"shapes": [7, {"color": "#FFF"}, {"kind": 3}, {"kind": "Rect", "rect": [1, 2, 3]},
             {"kind": "Disc", "disc": [1, "2", 3]}, {"kind": "Polygon", "points": [[0, 0], [1, 1]]},
             {"kind": "Polygon", "points": [[0, 0], [1], [1, 1]]}, {"kind": "Rect", "color": "red", "rect": [0, 0, 1, 1]}]}})",
         "0x0 vector bg(0 0 0 0) | 0 (1 1 1 1) 0 0 1 1",
         {"W d.sprite.json: vector.shapes[0]: expected an object, the default is used",
          "W d.sprite.json: vector.shapes[1].color: expected a colour \"#RRGGBB[AA]\", the default is used",
          "W d.sprite.json: vector.shapes[1].kind: expected \"Rect\", \"Disc\" or \"Polygon\", the default "
          "is used",
          "W d.sprite.json: vector.shapes[2].kind: expected \"Rect\", \"Disc\" or \"Polygon\", the default "
          "is used",
          "W d.sprite.json: vector.shapes[3].rect: expected [x, y, width, height], the default is used",
          "W d.sprite.json: vector.shapes[4].disc: expected [x, y, radius], the default is used",
          "W d.sprite.json: vector.shapes[5].points: expected three or more [x, y] points, the default is "
          "used",
          "W d.sprite.json: vector.shapes[6].points: expected three or more [x, y] points, the default is "
          "used",
          "W d.sprite.json: vector.shapes[7].color: expected a colour \"#RRGGBB[AA]\", the default is used"}},
        {R"({"text": "Go", "style": {"width": 100, "fontSize": 30, "color": "#000000", "outlineColor": "#FFFFFF",
             "outlineWidth": 2, "shadowColor": "#00000080", "shadowOffset": [2, 3], "bold": true,
             "background": "#FF000080"}})",
         "100x64 text \"Go\" size 30 (0 0 0 1) outline (1 1 1 1) 2 shadow (0 0 0 0.501961) 2,3 bold true bg "
         "(1 0 0 "
         "0.501961)",
         {}},
        {R"({"width": 50, "text": 5, "style": {"fontSize": "big", "shadowOffset": [3, "2"], "bold": 1, "height": 1e9}})",
         "50x64 text \"\" size 48 (1 1 1 1) outline (0 0 0 0) 0 shadow (0 0 0 0) 0,0 bold false bg (0 0 0 0)",
         {"W d.sprite.json: text: expected a text, the default is used",
          "W d.sprite.json: style.height: expected a size in pixels (0..16384), the default is used",
          "W d.sprite.json: style.fontSize: expected a number, the default is used",
          "W d.sprite.json: style.shadowOffset: expected [x, y], the default is used",
          "W d.sprite.json: style.bold: expected true or false, the default is used"}},
        {R"({"text": "a", "style": "bold"})",
         "256x64 text \"a\" size 48 (1 1 1 1) outline (0 0 0 0) 0 shadow (0 0 0 0) 0,0 bold false bg (0 0 0 "
         "0)",
         {"W d.sprite.json: style.: expected an object, the default is used"}},
        {R"({"width": 5})",
         "nothing",
         {"E d.sprite.json: a sprite description needs \"vector\" or \"text\""}},
        {R"([{"vector": {}}])", "nothing", {"E d.sprite.json: expected an object"}},
        {R"({"vector": {}} x)",
         "nothing",
         {"E d.sprite.json: not valid JSON (parse error at line 1, column 16: syntax error while parsing "
          "value "
          "- invalid literal; last read: '\"vector\": {}} x'; expected end of input)"}},
        {"",
         "nothing",
         {"E d.sprite.json: not valid JSON (parse error at line 1, column 1: syntax error while parsing "
          "value - "
          "unexpected end of input; expected '[', '{', or a literal)"}},
    };
    // Each case writes the same file name into a folder of its own, so load("d") has to answer
    // from the new root and not from the case before.
    for (const auto& c : cases) {
        fenroot::test::TempDir root;
        root.write("d.sprite.json", c.json);
        eng().resources().setRoot(root.path());
        engine::LogCapture logs;
        const auto sprite = load("d");
        EXPECT_EQ(describe(sprite.get()), c.sprite) << c.json;
        // Lines below a warning are dropped, so an informational message may come or go without
        // touching the table.
        std::vector<std::string> said;
        for (const auto& line : logs.lines())
            if (line.level >= LogLevel::Warning)
                said.push_back((line.level == LogLevel::Warning ? "W " : "E ") + line.text);
        // The whole list is compared, so an extra, missing or reordered line fails too.
        EXPECT_EQ(said, c.logs) << c.json;
    }
}

}  // namespace
