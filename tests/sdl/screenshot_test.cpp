// The renderer end to end: a small scene (primitive meshes under the battle camera, a radially filled
// image and text in the six languages under the UI camera) drawn by the SDL backend to a PNG, and
// the picture checked coarsely.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/world/camera.h"
#include "engine/world/mesh_renderer.h"
#include "sdl/sdl_fixture.h"

namespace fenroot::test {
namespace {

using engine::Color;

const char* const kGreetings[] = {"战斗开始",   "Start the battle", "¡Empieza la batalla!",
                                  "バトル開始", "전투 시작",        "Começar a batalha"};

engine::SceneObject& uiNode(engine::Scene& scene, engine::SceneObject& parent, const char* name,
                            glm::vec2 centre, glm::vec2 size) {
    auto& o = scene.createObject(name, &parent);
    o.setLayer("UI");
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.setOffsets(centre - size * 0.5f, centre + size * 0.5f);
    return o;
}

class ScreenshotTest : public SdlFixture {
  protected:
    void buildScene() {
        fieldCamera(*Color::fromHex("#202830"));

        // 128 screen pixels per world unit: the sphere's centre is at (168, 384) from the top-left.
        primitive("Sphere", engine::PrimitiveShape::Sphere, {-1.5f, 2, 0}, {0, 0, 0}, 1.5f, "#E03030");
        primitive("Box", engine::PrimitiveShape::Box, {1.5f, 2, 0}, {30, 45, 0}, 1.2f, "#3060E0");
        primitive("Cone", engine::PrimitiveShape::Cone, {0, 0.4f, 0}, {0, 0, 0}, 1.5f, "#E0C020");

        auto& canvas = screenCanvas();
        // An image 60% full, starting at 12 o'clock and turning clockwise, centred at (360, 890) from the
        // top.
        auto& ring = uiNode(scene(), canvas, "Ring", {0, -250}, {300, 300});
        auto& img = ring.addComponent<engine::Image>();
        img.color = *Color::fromHex("#30C050");
        img.fillMethod = engine::FillMethod::Radial360;
        img.fillOrigin = 2;
        img.fillAmount = 0.6f;
        // A dark panel with one line of text per language.
        auto& panel = uiNode(scene(), canvas, "Panel", {0, -520}, {700, 230});
        panel.addComponent<engine::Image>().color = *Color::fromHex("#101018");
        for (int i = 0; i < 6; ++i) {
            auto& line = uiNode(scene(), panel, kGreetings[i],
                                {(i % 2) ? 175.0f : -175.0f, 75.0f - 75.0f * (i / 2)}, {340, 70});
            auto& t = line.addComponent<engine::Text>();
            t.text = kGreetings[i];
            t.fontSize = 36;
            t.color = Color::white();
        }
    }
};

bool reddish(Rgba p) {
    return p.r > 90 && p.r > p.g * 2 && p.r > p.b * 2;
}
bool bluish(Rgba p) {
    return p.b > 90 && p.b > p.r * 2 && p.b > p.g;
}
bool yellowish(Rgba p) {
    return p.r > 90 && p.g > 70 && p.b < p.r / 2;
}
bool greenish(Rgba p) {
    return p.g > 120 && p.g > p.r * 2 && p.g > p.b * 2;
}

TEST_F(ScreenshotTest, DrawsMeshesARadialFillAndTextInEveryLanguage) {
    buildScene();
    eng().runFrames(3);
    SDL_Surface* shot = shoot("fenroot_screenshot.png");
    ASSERT_NE(shot, nullptr);
    std::printf("screenshot: %s\n", lastShot().c_str());
    // The game's screen at the window's size: 360x640, half the design size.
    ASSERT_EQ(shot->w, 360);
    ASSERT_EQ(shot->h, 640);
    auto at = [&](float x, float y) {
        return pixelAt(shot, static_cast<int>(x / 2), static_cast<int>(y / 2));
    };

    std::set<int> colours;
    for (int y = 0; y < shot->h; y += 7)
        for (int x = 0; x < shot->w; x += 7) {
            const Rgba p = pixelAt(shot, x, y);
            colours.insert((p.r << 16) | (p.g << 8) | p.b);
        }
    EXPECT_GT(colours.size(), 12u) << "the picture is nearly blank";

    // Meshes, in design-size pixels from the top-left.
    EXPECT_TRUE(reddish(at(168, 384)));
    EXPECT_TRUE(bluish(at(552, 384)));
    EXPECT_TRUE(yellowish(at(360, 600)));
    // Lit from the upper left: the sphere's upper-left side is brighter than its lower-right side.
    EXPECT_GT(at(130, 345).r, at(210, 425).r + 20);

    // The ring: 0.6 of a turn from 12 o'clock clockwise, so the right half and a wedge just past
    // 6 o'clock are kept; the rest of the left half is empty.
    EXPECT_TRUE(greenish(at(360 + 80, 890 - 80)));    // upper right
    EXPECT_TRUE(greenish(at(360 + 80, 890 + 80)));    // lower right
    EXPECT_TRUE(greenish(at(360 - 30, 890 + 120)));   // just past 6 o'clock
    EXPECT_FALSE(greenish(at(360 - 100, 890)));       // 9 o'clock
    EXPECT_FALSE(greenish(at(360 - 60, 890 - 100)));  // upper left

    // Each language's line leaves bright glyph pixels on the dark panel.
    for (int i = 0; i < 6; ++i) {
        const float cx = 360 + ((i % 2) ? 175.0f : -175.0f), cy = 1160 - (75.0f - 75.0f * (i / 2));
        int bright = 0;
        for (float y = cy - 25; y < cy + 25; y += 2)
            for (float x = cx - 160; x < cx + 160; x += 2) {
                const Rgba p = at(x, y);
                bright += (p.r > 160 && p.g > 160 && p.b > 160) ? 1 : 0;
            }
        EXPECT_GT(bright, 40) << kGreetings[i];
    }
    SDL_FreeSurface(shot);
}

TEST_F(ScreenshotTest, TheSameSceneGivesTheSamePicture) {
    buildScene();
    eng().runFrames(2);
    SDL_Surface* a = shoot("fenroot_same_a.png");
    SDL_Surface* b = shoot("fenroot_same_b.png");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->h * a->pitch, b->h * b->pitch);
    EXPECT_EQ(0, std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->h * a->pitch)));
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

}  // namespace
}  // namespace fenroot::test
