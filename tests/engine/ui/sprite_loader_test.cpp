#include "engine/ui/sprite_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_fixture.h"
#include "engine/assets/resources.h"
#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

using engine::LogLevel;
using engine::Sprite;

namespace {

class SpriteLoaderTest : public fenroot::test::EngineFixture {
  protected:
    SpriteLoaderTest() {
        dir.write("ui/btn.png", png(120, 48));
        dir.write("ui/broken.png", "not a picture at all, just text long enough");
        dir.write("flag/Chile.sprite.json",
                  R"({"width": 90, "height": 60, "vector": {"background": "#FFFFFF", "shapes": [
            {"kind": "Rect", "color": "#D52B1E", "rect": [0, 0.5, 1, 0.5]},
            {"kind": "Disc", "color": "#0039A6", "disc": [0.2, 0.25, 0.1]},
            {"kind": "Polygon", "color": "#FFFFFF", "points": [[0.1, 0.1], [0.2, 0.1], [0.15, 0.2]]},
            {"kind": "Star", "color": "#FFFFFF"} ]}})");
        dir.write("UI/mainPanel/catalogue.json", R"({
            "style": {"width": 300, "height": 100, "fontSize": 60, "color": "#FFFFFF", "bold": true},
            "pictures": {
              "fight": {"texts": ["战斗", "Fight", "Luchar", "戦う", "싸움", "Lutar"], "style": {"fontSize": 72, "outlineColor": "#000000", "outlineWidth": "thick"}},
              "short": {"texts": ["短"]} } })");
        eng().resources().setRoot(dir.path());
    }
    std::shared_ptr<const Sprite> load(const char* path) { return eng().resources().load<Sprite>(path); }

    static std::string png(unsigned w, unsigned h) {
        std::string b = "\x89PNG\r\n\x1a\n";
        b += std::string("\0\0\0\x0d", 4) + "IHDR";
        for (unsigned v : {w, h})
            for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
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
    for (const char* path : {"ui/nothing", "UI/mainPanel/en/en_nothing", "UI/mainPanel/xx/xx_fight",
                             "UI/mainPanel/en/es_fight", "UI/otherPanel/en/en_fight", "ui/broken"})
        EXPECT_FALSE(load(path)) << path;
    EXPECT_EQ(logs.count(LogLevel::Error, "ui/broken.png: not a PNG picture"), 1u);
    EXPECT_EQ(logs.count(LogLevel::Error, ""), 1u) << "only the damaged file is an error";
}

}  // namespace
